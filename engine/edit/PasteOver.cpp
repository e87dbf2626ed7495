#include "engine/edit/Operations.h"

#include "engine/document/TqStreams.h"


namespace tq {

TPasteOver::TPasteOver(const TDocumentState& document, const char* caption, TCopy2cb& clipboard)
    : TPasteOperation(document, caption, clipboard, UndoFile(document.UndoBase(), "_cb")),
      ClipCopyFileName(privateFile_) {}

void TPasteOver::Run(const TtqAudiodata& data, bool saveUndo) {
    const auto clip = TakeClipboard(saveUndo);
    const int f = FrameBytes(data);
    const int64_t docFrames = SampleCount(data);
    const int64_t oldSize = data.Store->Size();
    Overflow = CursorPos + ClipFrames() - docFrames;
    if (saveUndo)
        SaveRangeToFile(data, UndoFileName, CursorPos, Overflow > 0 ? docFrames : CursorPos + ClipFrames());
    WithRollback(
        [&] {
            if (Overflow > 0)
                AppendZeros(*data.Store, Overflow * f);
            WriteClip(data, *clip, CursorPos * f, Mixes());
        },
        [&] {
            data.Store->SetSize(oldSize);
            CopyFileOver(*data.Store, UndoFileName, CursorPos * f);
        });
    Done();
}

void TPasteOver::Undo(const TtqAudiodata& data) {
    const int f = FrameBytes(data);
    if (Overflow > 0)
        DeleteBytes(*data.Store, Overflow * f, data.Store->Size() - Overflow * f);
    CopyFileOver(*data.Store, UndoFileName, CursorPos * f);
    Done();
}

} // namespace tq
