#include "engine/effects/ChannelRule.h"

#include "engine/document/SelRegion.h"

namespace tq {

TChannelRule::TChannelRule(int documentChannels, uint8_t channelSelection)
    : documentChannels_(documentChannels), single_(documentChannels == 2 && channelSelection != kChannelBoth),
      channel_(channelSelection == kChannelRight ? 1 : 0) {}

std::vector<int> TChannelRule::ProcessedChannelIndices() const {
    if (single_)
        return {channel_};
    if (documentChannels_ == 2)
        return {0, 1};
    return {0};
}

void TChannelRule::Process(int16_t* samples, int64_t frames, const TBlockProcess& process) {
    if (!single_) {
        process(samples, frames, documentChannels_);
        return;
    }
    mono_.resize(static_cast<size_t>(frames));
    for (int64_t i = 0; i < frames; ++i)
        mono_[static_cast<size_t>(i)] = samples[i * 2 + channel_];
    process(mono_.data(), frames, 1);
    for (int64_t i = 0; i < frames; ++i)
        samples[i * 2 + channel_] = mono_[static_cast<size_t>(i)];
}

} // namespace tq
