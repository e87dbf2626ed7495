#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tq {

// Hands a plug-in as many channel buffers as it reports, whatever the caller has: the
// caller's channels come first, extra inputs are silent and extra outputs go to a scratch
// buffer nobody reads. Buffers grow only when a block or a channel count is larger than
// any before, so steady processing does not allocate.
template <typename TSample>
class TChannelMap {
public:
    TSample** Inputs(TSample* const* caller, int callerChannels, int32_t plugInChannels, int32_t frames) {
        Grow(frames);
        std::fill(silence_.begin(), silence_.begin() + std::max(frames, 0), TSample{});
        return Fill(inputs_, caller, callerChannels, plugInChannels, silence_.data());
    }
    TSample** Outputs(TSample* const* caller, int callerChannels, int32_t plugInChannels, int32_t frames) {
        Grow(frames);
        return Fill(outputs_, caller, callerChannels, plugInChannels, scratch_.data());
    }

private:
    void Grow(int32_t frames) {
        const size_t wanted = static_cast<size_t>(std::max(frames, 0));
        if (silence_.size() < wanted) {
            silence_.resize(wanted);
            scratch_.resize(wanted);
        }
    }
    static TSample** Fill(std::vector<TSample*>& pointers, TSample* const* caller, int callerChannels,
                          int32_t plugInChannels, TSample* spare) {
        // At least one slot, so a plug-in reporting no channels still gets a valid array.
        pointers.resize(static_cast<size_t>(std::max(plugInChannels, 1)));
        for (size_t channel = 0; channel < pointers.size(); ++channel)
            pointers[channel] = static_cast<int>(channel) < callerChannels ? caller[channel] : spare;
        return pointers.data();
    }

    std::vector<TSample*> inputs_;
    std::vector<TSample*> outputs_;
    std::vector<TSample> silence_;
    std::vector<TSample> scratch_;
};

} // namespace tq
