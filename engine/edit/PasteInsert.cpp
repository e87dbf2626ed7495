#include "engine/edit/Operations.h"

#include "engine/document/TqStreams.h"

#include <algorithm>
#include <vector>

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
        InsertFilled(*data.Store, offset, InsertedBytes, [&] { WriteConverted(data, *clip, offset); });
    }
    Done();
}

void TPasteInsert::WriteConverted(const TtqAudiodata& data, THandleStream& clip, int64_t offset) {
    const int f = FrameBytes(data);
    const int64_t frames = ClipFrames();
    TBlockProgress progress(Progress, frames / kBlockFrames);
    std::vector<uint8_t> in(static_cast<size_t>(kChunkFrames * cb_.FrameBytes()));
    std::vector<int16_t> out(static_cast<size_t>(kChunkFrames * 2));
    for (int64_t done = 0; done < frames; done += kChunkFrames) {
        const int64_t n = std::min(kChunkFrames, frames - done);
        progress.Steps((n + kBlockFrames - 1) / kBlockFrames);
        clip.Seek(done * cb_.FrameBytes(), TSeekOrigin::Begin);
        clip.ReadBuffer(in.data(), n * cb_.FrameBytes());
        ConvertClip(in.data(), n, f == 4, false, out.data());
        data.Store->Seek(offset + done * f, TSeekOrigin::Begin);
        data.Store->Write(out.data(), n * f);
    }
}

void TPasteInsert::Undo(const TtqAudiodata& data) {
    DeleteBytes(*data.Store, InsertedBytes, CursorPos * FrameBytes(data));
    Done();
}

} // namespace tq
