/*
 * Cut as a history step: a clipboard copy followed by an inner delete that holds all the undo
 * data.
 */
#include "engine/edit/Operations.h"

namespace tq {

TCut::TCut(const TDocumentState& document, TCopy2cb& clipboard)
    : TRerunOperation(document, "Cut"), clipboard_(clipboard), deletePart_(std::make_unique<TDeletePart>(document)) {}

void TCut::Run(const TtqAudiodata& data, bool saveUndo) {
    // A run with saveUndo false leaves the clipboard as it is and only deletes again.
    if (saveUndo)
        clipboard_.Execute(Selection, data, CursorPos);
    deletePart_->Run(data, saveUndo);
    Done();
}

// Undo restores the frames from the delete's undo file; the clipboard keeps the cut.
void TCut::Undo(const TtqAudiodata& data) { deletePart_->Undo(data); }

// The undo data is the inner delete's: its facts go under "Part.".
void TCut::Save(TStepRecord& record) const {
    TOperation::Save(record);
    TStepRecord part;
    deletePart_->Save(part);
    record.Merge("Part.", part);
}

void TCut::Load(const TStepRecord& record) {
    TOperation::Load(record);
    deletePart_->Load(record.Sub("Part."));
}

} // namespace tq
