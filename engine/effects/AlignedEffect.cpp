#include "engine/effects/AlignedEffect.h"

#include "engine/document/TqStreams.h"

#include <algorithm>

namespace tq {

void TAlignedEffect::BeginRange() {
    feedPosition_ = WorkStart();
    framesToDrop_ = Lag();
    queue_.clear();
}

void TAlignedEffect::ProcessRangeBlock(TStream& store, int16_t* block, int64_t frames) {
    // With nothing held back or to drop, the next whole block to feed is block itself,
    // read from the same place: processed in place, it is neither read again nor queued.
    if (queue_.empty() && framesToDrop_ == 0 && frames == kEffectBlockFrames) {
        TEffectPreview::ProcessRangeBlock(store, block, frames);
        feedPosition_ += frames;
        return;
    }
    const int channels = ChannelRule.ProcessedChannels();
    while (static_cast<int64_t>(queue_.size()) < frames * channels) {
        ReadFrames(store, feedPosition_, kEffectBlockFrames, feed_);
        feedPosition_ += kEffectBlockFrames;
        ChannelRule.Process(
            feed_.data(), kEffectBlockFrames, [&](int16_t* values, int64_t count, int blockChannels) {
                ProcessBlock(values, count, blockChannels);
                const int64_t dropped = std::min(framesToDrop_, count);
                framesToDrop_ -= dropped;
                queue_.insert(queue_.end(), values + dropped * blockChannels, values + count * blockChannels);
            });
    }
    ChannelRule.Process(block, frames, [&](int16_t* values, int64_t count, int blockChannels) {
        const auto taken = queue_.begin() + count * blockChannels;
        std::copy(queue_.begin(), taken, values);
        queue_.erase(queue_.begin(), taken);
    });
}

} // namespace tq
