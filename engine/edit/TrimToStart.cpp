/*
 * Removes the frames before the cursor, saving them first for undo. Undo inserts them back at the
 * start of the store.
 */
#include "engine/edit/Operations.h"

namespace tq {

TTrimToStart::TTrimToStart(const TDocumentState& document) : TRerunOperation(document, "Trim To Start") {}

void TTrimToStart::Run(const TtqAudiodata& data, bool saveUndo) {
    if (saveUndo) {
        ReserveUndoFiles();
        SaveRangeToFile(data, UndoFileName, 0, CursorPos);
    }
    DeleteSavedBytes(*data.Store, CursorPos * FrameBytes(data), 0, UndoFileName);
    Done();
}

void TTrimToStart::Undo(const TtqAudiodata& data) {
    InsertFile(*data.Store, UndoFileName, 0);
    Done();
}

} // namespace tq
