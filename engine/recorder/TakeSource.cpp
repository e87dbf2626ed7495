/*
 * Feeds the recorder's player from the take file. Each call opens the file anew, reads up to 4096
 * frames from where the last call stopped, and keeps their peaks for the meter.
 */
#include "engine/recorder/TakeSource.h"

#include "engine/document/Stream.h"

namespace tq {
namespace {

constexpr int64_t kPlayBlockFrames = 4096;

} // namespace

TTakeSource::TTakeSource(std::filesystem::path takeFile, int channels, int sampleRate)
    : file_(std::move(takeFile)), channels_(channels), sampleRate_(sampleRate) {}

bool TTakeSource::NextPreviewBlock(std::vector<int16_t>& block) {
    THandleStream take(file_, fmOpenRead | fmShareDenyNone);
    const int64_t frameBytes = 2 * channels_;
    // Reopening sees frames appended since the last call: 10000 frames with next frame 8192 give
    // 1808, and none left returns false.
    const int64_t frames = std::min(kPlayBlockFrames, take.Size() / frameBytes - nextFrame_);
    if (frames <= 0)
        return false;
    block.resize(static_cast<size_t>(frames * channels_));
    take.SetPosition(nextFrame_ * frameBytes);
    take.ReadBuffer(block.data(), frames * frameBytes);
    nextFrame_ += frames;
    const TPeaks peaks = MeasurePeaks(block.data(), frames, channels_, 2);
    peakLeft_ = peaks.Left;
    peakRight_ = peaks.Right;
    return true;
}

} // namespace tq
