#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace tq {

// Runs over samples, frames frames of channels interleaved values each, changing them in place.
using TBlockProcess = std::function<void(int16_t* samples, int64_t frames, int channels)>;

// Which values of a block an effect changes: every value of a mono document or of both
// channels, or only the chosen channel of a stereo document, which the processing then
// sees as a mono block that is put back into its channel.
class TChannelRule {
public:
    TChannelRule(int documentChannels, uint8_t channelSelection);

    // With one channel of a stereo document chosen, the processing still sees both
    // channels (a plug-in's stereo image depends on both inputs); the other channel's
    // values are put back after it.
    void FeedBothChannels() { feedBoth_ = true; }

    int DocumentChannels() const { return documentChannels_; }
    // The channel count the processing sees.
    int ProcessedChannels() const { return single_ && !feedBoth_ ? 1 : documentChannels_; }
    // The document channels processed, in order (left first).
    std::vector<int> ProcessedChannelIndices() const;
    void Process(int16_t* samples, int64_t frames, const TBlockProcess& process);

private:
    int documentChannels_;
    bool single_;
    bool feedBoth_ = false;
    int channel_;
    std::vector<int16_t> kept_; // one channel's values while the processing runs
};

} // namespace tq
