#pragma once

#include "engine/dsp/Processor.h"
#include "engine/dsp/StateVariableFilter.h"

#include <array>

namespace tq {

enum class TSvfOutput { Low, Band, High };

// A state-variable filter with one cut-off per channel, in ten-thousandths of the
// Nyquist frequency; the kind decides which of its outputs is written back. The
// memories run on from block to block until ClearState.
class TDCCutoffFilter : public TDCRateProcessor<TDCCutoffFilter> {
public:
    void ClearState() override { state_ = {}; }
    int32_t Cutoff(int channel) const { return cutoff_.Get(channel); }
    void SetCutoff(int channel, int32_t value) { cutoff_.Set(channel, value); }
    // Each channel's coefficient for a block at the rate, as Process takes it.
    std::array<double, kChannelSlots> BlockCoefficients(int32_t sampleRate, int channels, bool isFloat) const;
    // The channels c, c + 1 … of a lane group (Lanes.h) as one filter with the block's
    // coefficients g, for a caller that runs several filters over the same samples in one
    // loop; KeepLanes stores the memories back when its block ends.
    template <class V> TSvfLanes<V> LanesFor(const std::array<double, kChannelSlots>& g, int c) const {
        return TSvfLanes<V>(LanesAt<V>(&g[size_t(c)]), &state_[size_t(c)]);
    }
    template <class V> void KeepLanes(const TSvfLanes<V>& filter, int c) { filter.Save(&state_[size_t(c)]); }

protected:
    explicit TDCCutoffFilter(TSvfOutput output) : output_(output) {}

private:
    friend TDCRateProcessor;

    double Coefficient(int channel, int32_t sampleRate, bool isFloat) const;
    template <class L> void ProcessBlock(uint8_t* data, int32_t frames, int32_t sampleRate, int channels);

    TSvfOutput output_;
    TChannelSetting<int32_t> cutoff_;
    std::array<TSvfState, kChannelSlots> state_{};
};

extern template class TDCRateProcessor<TDCCutoffFilter>;

} // namespace tq
