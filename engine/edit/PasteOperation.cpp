/*
 * Converts clipboard clips to the document's channel layout and writes them over a stream, and
 * records the clipboard descriptor with the step. OpenClip fixes ClipBytes, which WriteClip turns
 * into a frame count; TakeDescriptor must run first so cb_ holds the frame size. WriteClip reads
 * the clip a chunk at a time, converts it through ConvertClip and, for a mix, adds the target's
 * existing values before writing.
 */
#include "engine/edit/Operations.h"

#include "engine/document/TqStreams.h"
#include "engine/document/TtqFileStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tq {

TPasteOperation::TPasteOperation(const TDocumentState& document, const char* caption, TCopy2cb& clipboard)
    : TRerunOperation(document, caption), clipboard_(clipboard) {}

std::unique_ptr<THandleStream> TPasteOperation::OpenClip(const std::filesystem::path& file) {
    auto clip = std::make_unique<THandleStream>(file, fmOpenRead | fmShareDenyNone);
    // Drops a trailing partial frame: a 10-byte file with 4-byte frames gives 8.
    ClipBytes = clip->Size() - clip->Size() % cb_.FrameBytes();
    return clip;
}

void TPasteOperation::ConvertClip(const uint8_t* clip, int64_t frames, bool stereoDocument, bool sumStereo,
                                  int16_t* out) const {
    const bool stereoClip = cb_.StereoFrames();
    // Same layout: the bytes are copied unchanged.
    if (stereoClip == stereoDocument) {
        std::memcpy(out, clip, static_cast<size_t>(frames * cb_.FrameBytes()));
        return;
    }
    for (int64_t i = 0; i < frames; ++i) {
        if (!stereoClip) {
            int16_t value;
            std::memcpy(&value, clip + i * 2, 2);
            out[2 * i] = value;
            out[2 * i + 1] = value;
            continue;
        }
        uint32_t frame;
        std::memcpy(&frame, clip + i * 4, 4);
        // Stereo into mono: a mix passes the sum through ClipSample; otherwise the mean rounds
        // halves to even, so 3 and 4 give 4 and 1 and 4 give 2.
        out[i] = sumStereo ? ClipSample(LeftOf(frame) + RightOf(frame))
                           : static_cast<int16_t>(MeanRoundedToEven(LeftOf(frame), RightOf(frame)));
    }
}

void TPasteOperation::WriteClip(TStream& target, bool stereoTarget, THandleStream& clip, int64_t offset, bool mix) {
    const int f = stereoTarget ? 4 : 2;
    const int64_t frames = ClipFrames();
    TBlockProgress progress(Progress, frames / kBlockFrames);
    std::vector<uint8_t> in(static_cast<size_t>(kChunkFrames * cb_.FrameBytes()));
    std::vector<int16_t> converted(static_cast<size_t>(kChunkFrames * 2));
    // The buffer for the target's values is only allocated for a mix.
    std::vector<int16_t> store(mix ? static_cast<size_t>(kChunkFrames * 2) : 0);
    for (int64_t done = 0; done < frames; done += kChunkFrames) {
        const int64_t n = std::min(kChunkFrames, frames - done);
        // Unlike WalkBlocks, every block is stepped, the last included.
        progress.Steps((n + kBlockFrames - 1) / kBlockFrames);
        clip.Seek(done * cb_.FrameBytes(), TSeekOrigin::Begin);
        clip.ReadBuffer(in.data(), n * cb_.FrameBytes());
        ConvertClip(in.data(), n, stereoTarget, mix, converted.data());
        const int64_t at = offset + done * f;
        if (mix) {
            target.Seek(at, TSeekOrigin::Begin);
            target.ReadBuffer(store.data(), n * f);
            // n*f/2 values, each the target's plus the converted clip's, passed through
            // ClipSample.
            for (size_t i = 0; i < static_cast<size_t>(n * f / 2); ++i)
                converted[i] = ClipSample(store[i] + converted[i]);
        }
        // Seeks again because the mix's read moved the position.
        target.Seek(at, TSeekOrigin::Begin);
        target.Write(converted.data(), n * f);
    }
}

void TPasteOperation::Save(TStepRecord& record) const {
    TRerunOperation::Save(record);
    record.SetInt("ClipBytes", ClipBytes);
    // The descriptor is stored so Load rebuilds cb_ without the clipboard.
    record.SetPath("Clip.FileName", cb_.FileName);
    record.SetInt("Clip.ChannelMode", cb_.ChannelMode);
    record.SetInt("Clip.SampleRate", cb_.SampleRate);
    record.SetInt("Clip.BitsPerSample", cb_.BitsPerSample);
    record.SetSelection("Clip.Selection.", cb_.Selection);
}

void TPasteOperation::Load(const TStepRecord& record) {
    TRerunOperation::Load(record);
    ClipBytes = record.Int("ClipBytes");
    cb_.FileName = record.Path("Clip.FileName");
    cb_.ChannelMode = static_cast<uint8_t>(record.Int("Clip.ChannelMode"));
    cb_.SampleRate = static_cast<int32_t>(record.Int("Clip.SampleRate"));
    cb_.BitsPerSample = static_cast<int32_t>(record.Int("Clip.BitsPerSample"));
    cb_.Selection = record.Selection("Clip.Selection.");
}

} // namespace tq
