#include "engine/edit/Operations.h"

#include "engine/document/TqStreams.h"

#include <algorithm>
#include <vector>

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
            WriteClip(data, *clip);
        },
        [&] {
            data.Store->SetSize(oldSize);
            CopyFileOver(*data.Store, UndoFileName, CursorPos * f);
        });
    Done();
}

void TPasteOver::WriteClip(const TtqAudiodata& data, THandleStream& clip) {
    const int f = FrameBytes(data);
    const int64_t frames = ClipFrames();
    TBlockProgress progress(Progress, frames / kBlockFrames);
    std::vector<uint8_t> in(static_cast<size_t>(kChunkFrames * cb_.FrameBytes()));
    std::vector<int16_t> converted(static_cast<size_t>(kChunkFrames * 2));
    std::vector<int16_t> store(static_cast<size_t>(kChunkFrames * 2));
    for (int64_t done = 0; done < frames; done += kChunkFrames) {
        const int64_t n = std::min(kChunkFrames, frames - done);
        progress.Steps((n + kBlockFrames - 1) / kBlockFrames);
        const int64_t values = n * f / 2;
        const int64_t offset = (CursorPos + done) * f;
        clip.Seek(done * cb_.FrameBytes(), TSeekOrigin::Begin);
        clip.ReadBuffer(in.data(), n * cb_.FrameBytes());
        ConvertClip(in.data(), n, f == 4, Mixes(), converted.data());
        if (Mixes()) {
            data.Store->Seek(offset, TSeekOrigin::Begin);
            data.Store->ReadBuffer(store.data(), n * f);
            for (int64_t i = 0; i < values; ++i)
                converted[static_cast<size_t>(i)] = ClipSample(store[static_cast<size_t>(i)] + converted[static_cast<size_t>(i)]);
        }
        data.Store->Seek(offset, TSeekOrigin::Begin);
        data.Store->Write(converted.data(), n * f);
    }
}

void TPasteOver::Undo(const TtqAudiodata& data) {
    const int f = FrameBytes(data);
    if (Overflow > 0)
        DeleteBytes(*data.Store, Overflow * f, data.Store->Size() - Overflow * f);
    CopyFileOver(*data.Store, UndoFileName, CursorPos * f);
    Done();
}

} // namespace tq
