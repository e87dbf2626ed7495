/*
 * Maps a moment to the store frame being heard, using a ring of the latest 1024 blocks and one
 * time origin for output frame zero. Only the audio thread writes, in Add, and it publishes each
 * block with a release store of added_ that FrameAt reads with acquire.
 */
#include "engine/audio/OutputTimeline.h"

#include <algorithm>
#include <cmath>

namespace tq {

void TOutputTimeline::Reset(int64_t startFrame, int sampleRate) {
    startFrame_ = startFrame;
    sampleRate_ = sampleRate;
    added_ = 0;
    outputFrames_ = 0;
    outputZeroTime_ = 0.0;
}

void TOutputTimeline::Add(double heardAt, int64_t frame, int64_t count, int64_t frames) {
    // Relaxed loads are enough because only the audio thread writes these fields.
    const uint64_t index = added_.load(std::memory_order_relaxed);
    const int64_t outputStart = outputFrames_.load(std::memory_order_relaxed);
    TBlock& block = blocks_[index % kBlocks];
    block.OutputStart.store(outputStart, std::memory_order_relaxed);
    block.Frame.store(frame, std::memory_order_relaxed);
    block.Count.store(count, std::memory_order_relaxed);
    outputFrames_.store(outputStart + frames, std::memory_order_relaxed);
    // The origin is the newest block's time minus the output frames before it: outputStart 4410 at
    // 44100 Hz heard at 12.5 s gives 12.4 s.
    outputZeroTime_.store(heardAt - static_cast<double>(outputStart) / sampleRate_,
                          std::memory_order_relaxed);
    added_.store(index + 1, std::memory_order_release);
}

int64_t TOutputTimeline::FrameAt(double time) const {
    const uint64_t added = added_.load(std::memory_order_acquire);
    const double heard = (time - outputZeroTime_.load(std::memory_order_relaxed)) * sampleRate_;
    const auto outputFrame = static_cast<int64_t>(std::floor(heard));
    const uint64_t oldest = added > kBlocks ? added - kBlocks : 0;
    // Walks from the newest block to the oldest, taking the first one that starts at or before the
    // heard output frame; with Frame 800, Count 100 and OutputStart 2000, output frame 2150 gives
    // 800 + min(150, 100) = 900.
    for (uint64_t i = added; i > oldest; --i) {
        const TBlock& block = blocks_[(i - 1) % kBlocks];
        const int64_t into = outputFrame - block.OutputStart.load(std::memory_order_relaxed);
        if (into >= 0)
            return block.Frame.load(std::memory_order_relaxed) +
                   std::min(into, block.Count.load(std::memory_order_relaxed));
    }
    // Reached when no block has been added or the moment falls before every kept block's start.
    return startFrame_;
}

} // namespace tq
