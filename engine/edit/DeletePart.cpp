#include "engine/edit/Operations.h"

#include "engine/document/TqStreams.h"

namespace tq {

TDeletePart::TDeletePart(const TDocumentState& document) : TRerunOperation(document, "Delete") {}

void TDeletePart::Run(const TtqAudiodata& data, bool saveUndo) {
    const int f = FrameBytes(data);
    if (saveUndo)
        SaveRangeToFile(data, UndoFileName, Selection.Start, Selection.End);
    DeleteBytes(*data.Store, Selection.Length() * f, Selection.Start * f);
    Done();
}

void TDeletePart::Undo(const TtqAudiodata& data) {
    InsertFile(*data.Store, UndoFileName, Selection.Start * FrameBytes(data));
}

} // namespace tq
