#pragma once

#include "engine/dsp/Processor.h"

#include <array>
#include <vector>

namespace tq {

// A swept fractional delay mixed with the input. Rate and channel count come from Init.
class TDCFlanger : public TDCChannelProcessor {
public:
    TDCFlanger();

    float Frequency(int channel) const { return frequency_.Get(channel); }
    void SetFrequency(int channel, float value);
    float Delay(int channel) const { return delay_.Get(channel); }
    void SetDelay(int channel, float value);
    bool PhaseInvert(int channel) const { return phaseInvert_.Get(channel); }
    void SetPhaseInvert(int channel, bool value) { phaseInvert_.Set(channel, value); }

    // Clears the lines; the sweep keeps its position and speed.
    void Init(uint8_t channels, int32_t sampleRate, float longestDelay);
    // Clears the lines and puts every sweep back where a new flanger starts it.
    void ClearState() override;
    void Process(uint8_t* buffer, int32_t size, uint8_t bits, bool isFloat);

private:
    struct TChannel {
        int32_t writePosition = 0;
        float sweep = 0;
        float speed = 0;
        int32_t delayLength = 1;
        std::vector<float> line;
    };

    void ResetDelayLength(int channel);
    void Advance(TChannel& channel, double sweepStep) const;
    template <class L> void ProcessBlock(uint8_t* data, int32_t frames);

    int32_t sampleRate_ = 0;
    int channels_ = 0;
    TChannelSetting<float> frequency_{0.125f};
    TChannelSetting<float> delay_{0.005f};
    TChannelSetting<bool> phaseInvert_{false};
    std::array<TChannel, kChannelSlots> state_;
};

} // namespace tq
