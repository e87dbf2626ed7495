#include "engine/edit/Operations.h"

#include "engine/document/TqStreams.h"


namespace tq {

TPasteInsert::TPasteInsert(const TDocumentState& document, TCopy2cb& clipboard)
    : TPasteOperation(document, "Paste Insert", clipboard, UndoFile(document.UndoBase())) {}

void TPasteInsert::Run(const TtqAudiodata& data, bool saveUndo) {
    const auto clip = TakeClipboard(saveUndo);
    const int f = FrameBytes(data);
    const int64_t offset = CursorPos * f;
    const int64_t frames = ClipFrames();
    InsertedBytes = frames * f;
    if (cb_.StereoFrames() == (f == 4)) {
        InsertFromStream(*data.Store, *clip, InsertedBytes, offset);
    } else {
        // Converted block by block straight into the opened gap.
        InsertFilled(*data.Store, offset, InsertedBytes, [&] { WriteClip(data, *clip, offset, false); });
    }
    Done();
}

void TPasteInsert::Undo(const TtqAudiodata& data) {
    DeleteBytes(*data.Store, InsertedBytes, CursorPos * FrameBytes(data));
    Done();
}

} // namespace tq
