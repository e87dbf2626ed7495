#include "engine/edit/Operations.h"

#include "engine/document/TqStreams.h"

namespace tq {

TTrimToStart::TTrimToStart(const TDocumentState& document) : TRerunOperation(document, "Trim To Start") {}

void TTrimToStart::Run(const TtqAudiodata& data, bool saveUndo) {
    if (saveUndo)
        SaveRangeToFile(data, UndoFileName, 0, CursorPos);
    DeleteBytes(*data.Store, CursorPos * FrameBytes(data), 0);
    Done();
}

void TTrimToStart::Undo(const TtqAudiodata& data) {
    InsertFile(*data.Store, UndoFileName, 0);
    Done();
}

} // namespace tq
