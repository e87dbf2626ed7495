/*
 * Delete as a history step: the selected frames are saved to the undo file and then removed; undo
 * inserts that file back at the selection start.
 */
#include "engine/edit/Operations.h"

namespace tq {

TDeletePart::TDeletePart(const TDocumentState& document) : TRerunOperation(document, "Delete") {}

void TDeletePart::Run(const TtqAudiodata& data, bool saveUndo) {
    const int f = FrameBytes(data);
    if (saveUndo) {
        ReserveUndoFiles();
        SaveRangeToFile(data, UndoFileName, Selection.Start, Selection.End);
    }
    DeleteSavedBytes(*data.Store, Selection.Length() * f, Selection.Start * f, UndoFileName);
    Done();
}

void TDeletePart::Undo(const TtqAudiodata& data) {
    InsertFile(*data.Store, UndoFileName, Selection.Start * FrameBytes(data));
}

} // namespace tq
