/*
 * Shared behaviour of the generators. Execute counts the frames for the document's sample rate,
 * checks the free disk space, and inserts a block at the cursor. It fills that block chunk by
 * chunk through WalkBlock, which pulls values from Next and spreads them over the channels. Undo
 * deletes the block, and when the deletion needs the bytes back it makes them again after Restart.
 * Save and Load keep Amplitude and FrameCount in the step record.
 */
#include "engine/tools/Generator.h"

#include "engine/document/TqStreams.h"
#include "engine/document/TtqFileStream.h"
#include "engine/shell/Errors.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tq {
namespace {

// Beyond this no file system holds the block and the byte count would near 2^63.
constexpr double kMostFrames = 1e15;

} // namespace

void SpreadOverChannels(const int16_t* values, int64_t count, int channels, int16_t* frames) {
    if (channels == 1) {
        // For mono the values are the frames; for any other count each value goes into both
        // samples of a two-sample frame.
        std::copy_n(values, count, frames);
        return;
    }
    for (int64_t i = 0; i < count; ++i)
        frames[2 * i] = frames[2 * i + 1] = values[i];
}

int64_t SecondsToFrames(double seconds, int32_t rate) {
    // std::fabs makes a negative length count as its size. Example: 0.5 s at 44100 Hz gives 22050
    // frames. Writing the test as !(<=) also refuses NaN.
    const double frames = std::nearbyint(std::fabs(seconds) * rate);
    if (!(frames <= kMostFrames))
        throw TError(TErrorKind::Unsupported, "The generated block is longer than a document can hold.");
    return static_cast<int64_t>(frames);
}

void CheckBlockFits(const TtqAudiodata& data, int64_t frames) {
    // Example: 1,000,000 frames of 4 bytes need 4,000,000 bytes, which are compared with the space
    // available on the store's drive.
    const int64_t bytes = frames * FrameBytes(data);
    std::error_code error;
    const auto space = std::filesystem::space(data.Store->FileName().parent_path(), error);
    if (error)
        return; // no answer: the insert itself reports a full disk and takes the gap out again
    if (static_cast<uintmax_t>(bytes) > space.available)
        throw TError(
            TErrorKind::Io,
            FormatMessage(
                "The generated block of %s bytes does not fit into the %s bytes free for the document.",
                {std::to_string(bytes), std::to_string(space.available)}));
}

TGenerator::TGenerator(const TDocumentState& document, const char* caption) : TOperation(document, caption) {}

void TGenerator::WalkBlock(const TtqAudiodata& data,
                           const std::function<void(int64_t, const uint8_t*, int64_t)>& visit) {
    const int f = FrameBytes(data);
    // The buffers hold one chunk and are reused on every pass.
    std::vector<int16_t> values(static_cast<size_t>(kChunkFrames));
    std::vector<int16_t> frames(static_cast<size_t>(kChunkFrames * Channels(data)));
    for (int64_t done = 0; done < FrameCount; done += kChunkFrames) {
        // The last chunk may be shorter; for a FrameCount of 2.5 chunks the third pass renders
        // half a chunk.
        const int64_t count = std::min(kChunkFrames, FrameCount - done);
        Next(values.data(), count);
        SpreadOverChannels(values.data(), count, Channels(data), frames.data());
        // The offset and length passed to visit are in bytes, counted from the start of the block.
        visit(done * f, reinterpret_cast<const uint8_t*>(frames.data()), count * f);
    }
}

void TGenerator::Execute(const TtqAudiodata& data) {
    // FrameCount is kept so that Undo and Save use the same length as the insert.
    FrameCount = CountFrames(data.SampleRate);
    CheckBlockFits(data, FrameCount);
    Begin(data.SampleRate);
    const int64_t offset = CursorPos * FrameBytes(data);
    InsertFilled(*data.Store, offset, FrameCount * FrameBytes(data), [&] {
        // The step count is the number of chunks, rounded up, which matches the passes made by
        // WalkBlock.
        TBlockProgress progress(Progress, (FrameCount + kChunkFrames - 1) / kChunkFrames, 15);
        WalkBlock(data, [&](int64_t at, const uint8_t* bytes, int64_t count) {
            progress.Step();
            // Progress lets messages run, and a repaint moves the shared store position.
            data.Store->Seek(offset + at, TSeekOrigin::Begin);
            data.Store->Write(bytes, count);
        });
    });
    Done();
}

void TGenerator::Undo(const TtqAudiodata& data) {
    const int f = FrameBytes(data);
    // A removal that fails halfway puts the block back; it is made again rather than kept.
    DeleteBytes(*data.Store, FrameCount * f, CursorPos * f, [&](int64_t from, int64_t count, uint8_t* into) {
        Restart(data.SampleRate);
        WalkBlock(data, [&](int64_t at, const uint8_t* bytes, int64_t size) {
            // Only the part of this chunk that lies inside [from, from + count) is copied.
            // Example: a chunk at 4096..8192 and a range of 6000..7000 copy 1000 bytes to into +
            // 0.
            const int64_t first = std::max(at, from);
            const int64_t last = std::min(at + size, from + count);
            if (first < last)
                std::copy(bytes + (first - at), bytes + (last - at), into + (first - from));
        });
    });
    Done();
}

void TGenerator::Save(TStepRecord& record) const {
    TOperation::Save(record);
    record.SetDouble("Amplitude", Amplitude);
    record.SetInt("FrameCount", FrameCount);
}

void TGenerator::Load(const TStepRecord& record) {
    TOperation::Load(record);
    // Amplitude is stored as a double and narrowed back to float here.
    Amplitude = static_cast<float>(record.Double("Amplitude"));
    FrameCount = record.Int("FrameCount");
}

} // namespace tq
