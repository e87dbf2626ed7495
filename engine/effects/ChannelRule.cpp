/*
 * Runs an effect's processing on the channels of an interleaved block that it may change. Only a
 * stereo document with one channel chosen is single. Its chosen channel is copied into kept_,
 * processed as mono and put back. With FeedBothChannels, the whole stereo block is processed
 * instead, and the other channel's values, saved in kept_, are written back afterwards.
 */
#include "engine/effects/ChannelRule.h"

#include "engine/document/SelRegion.h"

namespace tq {
namespace {

// These helpers assume two interleaved channels, and they run only when single_, which needs a
// stereo document.
void TakeChannel(const int16_t* samples, int64_t frames, int channel, std::vector<int16_t>& values) {
    values.resize(static_cast<size_t>(frames));
    for (int64_t i = 0; i < frames; ++i)
        values[static_cast<size_t>(i)] = samples[i * 2 + channel];
}

void PutChannel(const std::vector<int16_t>& values, int64_t frames, int channel, int16_t* samples) {
    for (int64_t i = 0; i < frames; ++i)
        samples[i * 2 + channel] = values[static_cast<size_t>(i)];
}

} // namespace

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
    if (feedBoth_) {
        const int other = 1 - channel_;
        TakeChannel(samples, frames, other, kept_);
        process(samples, frames, 2);
        PutChannel(kept_, frames, other, samples);
        return;
    }
    TakeChannel(samples, frames, channel_, kept_);
    process(kept_.data(), frames, 1);
    PutChannel(kept_, frames, channel_, samples);
}

} // namespace tq
