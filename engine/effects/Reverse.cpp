#include "engine/effects/Reverse.h"

#include "engine/document/TqStreams.h"

#include <algorithm>

namespace tq {

void TReverse::Execute(const TtqAudiodata& data) {
    ReserveUndoFiles();
    SaveRangeToFile(data, UndoFileName, WorkStart(), WorkEnd());
    Reverse(data);
}

void TReverse::Undo(const TtqAudiodata& data) {
    CopyFileOver(*data.Store, UndoFileName, WorkStart() * FrameBytes(data));
    Done();
}

// Reads each chunk of the saved range, reverses it and writes it to its mirrored place.
// Frames of the unprocessed channel come from the saved frames at that place.
void TReverse::Reverse(const TtqAudiodata& data) {
    const int f = FrameBytes(data);
    const int64_t length = WorkEnd() - WorkStart();
    TBlockProgress progress(Progress, length / kBlockFrames);
    THandleStream saved(UndoFileName, fmOpenRead | fmShareDenyNone);
    std::vector<int16_t> source;
    std::vector<int16_t> target;
    const std::vector<int> processedChannels = ChannelRule.ProcessedChannelIndices();
    WithRollback(
        [&] {
            for (int64_t offset = 0; offset < length; offset += kChunkFrames) {
                const int64_t frames = std::min(kChunkFrames, length - offset);
                const int64_t mirrored = length - offset - frames;
                source.resize(static_cast<size_t>(frames * f / 2));
                target.resize(source.size());
                saved.Seek(offset * f, TSeekOrigin::Begin);
                saved.ReadBuffer(source.data(), frames * f);
                saved.Seek(mirrored * f, TSeekOrigin::Begin);
                saved.ReadBuffer(target.data(), frames * f);
                const int channels = f / 2;
                // Source frame i lands at mirrored frame frames - 1 - i; only the processed
                // channels of the target take it.
                ChannelRule.Process(target.data(), frames,
                                    [&](int16_t* values, int64_t count, int processed) {
                                        for (int64_t i = 0; i < count; ++i)
                                            for (int c = 0; c < processed; ++c)
                                                values[i * processed + c] = source[static_cast<size_t>(
                                                    (count - 1 - i) * channels + processedChannels[c])];
                                    });
                progress.Steps(frames / kBlockFrames);
                data.Store->Seek((WorkStart() + mirrored) * f, TSeekOrigin::Begin);
                data.Store->Write(target.data(), frames * f);
            }
        },
        [&] { CopyFileOver(*data.Store, UndoFileName, WorkStart() * f); });
    Done();
}

} // namespace tq
