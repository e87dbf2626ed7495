/*
 * Cuts the document off at the cursor, saving the frames from the cursor to the end for undo. Undo
 * appends them back at the store's end.
 */
#include "engine/edit/Operations.h"

#include "engine/document/TqStreams.h"

namespace tq {

TTrimToEnd::TTrimToEnd(const TDocumentState& document) : TRerunOperation(document, "Trim To End") {}

void TTrimToEnd::Run(const TtqAudiodata& data, bool saveUndo) {
    if (saveUndo) {
        ReserveUndoFiles();
        SaveRangeToFile(data, UndoFileName, CursorPos, SampleCount(data));
    }
    DeleteBytes(*data.Store, data.Store->Size(), CursorPos * FrameBytes(data));
    Done();
}

void TTrimToEnd::Undo(const TtqAudiodata& data) {
    InsertFile(*data.Store, UndoFileName, data.Store->Size());
    Done();
}

} // namespace tq
