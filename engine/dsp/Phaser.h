#pragma once

#include "engine/dsp/Processor.h"

#include <array>

namespace tq {

// A chain of first-order all-pass stages whose coefficient follows a slow oscillator,
// with feedback and a dry/wet mix. Its state runs on from block to block until ClearState.
class TDCPhaser : public TDCRateProcessor<TDCPhaser> {
public:
    void ClearState() override {
        state_ = {};
        memories_ = {};
    }
    static constexpr int kMaxStages = 256;

    uint8_t DryWet(int channel) const { return dryWet_.Get(channel); }
    void SetDryWet(int channel, uint8_t value) { dryWet_.Set(channel, value); }
    uint8_t Depth(int channel) const { return depth_.Get(channel); }
    void SetDepth(int channel, uint8_t value) { depth_.Set(channel, value); }
    uint8_t Stages(int channel) const { return stages_.Get(channel); }
    void SetStages(int channel, uint8_t value) { stages_.Set(channel, value); }
    uint8_t Feedback(int channel) const { return feedback_.Get(channel); }
    void SetFeedback(int channel, uint8_t value) { feedback_.Set(channel, value); }
    float StartPhase(int channel) const { return startPhase_.Get(channel); }
    void SetStartPhase(int channel, float value) { startPhase_.Set(channel, value); }
    float Frequency(int channel) const { return frequency_.Get(channel); }
    void SetFrequency(int channel, float value) { frequency_.Set(channel, value); }

private:
    friend TDCRateProcessor;

    struct TChannel {
        float lastOutput = 0;
        uint32_t counter = 0;
        float coefficient = 0;
    };
    struct TBlockSettings {
        double depth;
        double speed;
        double phase;
        double feedback;
        double dryWet;
        int stages;
    };

    TBlockSettings SettingsFor(int channel, int32_t sampleRate) const;
    double ChainInput(int channel, const TBlockSettings& s, double m, double expRange);
    template <class L> void ProcessBlock(uint8_t* data, int32_t frames, int32_t sampleRate, int channels);

    TChannelSetting<uint8_t> dryWet_{128};
    TChannelSetting<uint8_t> depth_{128};
    TChannelSetting<uint8_t> stages_{24};
    TChannelSetting<uint8_t> feedback_{40};
    TChannelSetting<float> startPhase_{34.0f};
    TChannelSetting<float> frequency_{1.0f};
    std::array<TChannel, kChannelSlots> state_{};
    // Stage by stage, the channels side by side: two neighbours with as many stages run
    // their chains in the two lanes of one vector.
    std::array<std::array<float, kChannelSlots>, kMaxStages> memories_{};
};

extern template class TDCRateProcessor<TDCPhaser>;

} // namespace tq
