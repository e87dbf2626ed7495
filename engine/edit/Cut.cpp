#include "engine/edit/Operations.h"

namespace tq {

TCut::TCut(const TDocumentState& document, TCopy2cb& clipboard)
    : TRerunOperation(document, "Cut"), clipboard_(clipboard), deletePart_(std::make_unique<TDeletePart>(document)) {}

void TCut::Run(const TtqAudiodata& data, bool saveUndo) {
    if (saveUndo)
        clipboard_.Execute(Selection, data, CursorPos);
    deletePart_->Run(data, saveUndo);
    Done();
}

void TCut::Undo(const TtqAudiodata& data) { deletePart_->Undo(data); }

} // namespace tq
