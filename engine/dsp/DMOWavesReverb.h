#pragma once

#include "engine/dsp/DMOBaseFilter.h"

#include <array>
#include <vector>

namespace tq {

struct TWavesReverbParameters {
    float InGain = 0;                // dB, -96..0
    float ReverbMix = 0;             // dB, -96..0
    float ReverbTime = 1000;         // ms, 0.001..3000
    float HighFreqRTRatio = 0.001f;  // 0.001..0.999
};

// A four-line feedback delay network: the tail decays by 60 dB over ReverbTime, its high
// frequencies faster as HighFreqRTRatio falls. The dry signal passes at the input gain;
// the reverb is added at ReverbMix.
class TDCDMOWavesReverb : public TDCDMOEffect<TWavesReverbParameters> {
public:
    static constexpr int kLines = 4;

    TDCDMOWavesReverb() : TDCDMOEffect("Waves Reverb") {}

    float InGain() const { return AllParameters().InGain; }
    void SetInGain(float value) { Update(&TWavesReverbParameters::InGain, value); }
    float ReverbMix() const { return AllParameters().ReverbMix; }
    void SetReverbMix(float value) { Update(&TWavesReverbParameters::ReverbMix, value); }
    float ReverbTime() const { return AllParameters().ReverbTime; }
    void SetReverbTime(float value) { Update(&TWavesReverbParameters::ReverbTime, value); }
    float HighFreqRTRatio() const { return AllParameters().HighFreqRTRatio; }
    void SetHighFreqRTRatio(float value) { Update(&TWavesReverbParameters::HighFreqRTRatio, value); }

protected:
    TWavesReverbParameters Clamped(const TWavesReverbParameters& parameters) const override;
    void Prepare(int32_t sampleRate, int channels) override;
    void ProcessFrames(float* samples, int32_t frames) override;

private:
    struct TLine {
        std::vector<float> values;
        int32_t position = 0;
        float lowpass = 0;
        double gain = 0;
        double pole = 0;
    };

    void UpdateDecay();

    std::array<TLine, kLines> lines_;
};

} // namespace tq
