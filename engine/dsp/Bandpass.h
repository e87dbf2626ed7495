#pragma once

#include "engine/dsp/Processor.h"
#include "engine/dsp/StateVariableFilter.h"

#include <array>

namespace tq {

// Two state-variable filters in series: the upper cut-off's low-pass, then the lower
// cut-off's high-pass. Cut-offs in hertz per channel.
class TDCBandpass : public TDCRateProcessor<TDCBandpass> {
public:
    void ClearState() override {
        highStage_ = {};
        lowStage_ = {};
    }
    float CutoffLow(int channel) const { return cutoffLow_.Get(channel); }
    void SetCutoffLow(int channel, float value) { cutoffLow_.Set(channel, value); }
    float CutoffHigh(int channel) const { return cutoffHigh_.Get(channel); }
    void SetCutoffHigh(int channel, float value) { cutoffHigh_.Set(channel, value); }

private:
    friend TDCRateProcessor;

    template <class L> void ProcessBlock(uint8_t* data, int32_t frames, int32_t sampleRate, int channels);

    TChannelSetting<float> cutoffLow_{10.0f};
    TChannelSetting<float> cutoffHigh_{1000.0f};
    std::array<TSvfState, kChannelSlots> highStage_{};
    std::array<TSvfState, kChannelSlots> lowStage_{};
};

extern template class TDCRateProcessor<TDCBandpass>;

} // namespace tq
