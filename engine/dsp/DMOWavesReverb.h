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
class TDCDMOWavesReverb : public TDCDMOBaseFilter {
public:
    static constexpr int kLines = 4;

    TDCDMOWavesReverb() : TDCDMOBaseFilter("Waves Reverb") {}

    const TWavesReverbParameters& AllParameters() const { return parameters_; }
    void SetAllParameters(const TWavesReverbParameters& parameters);
    float InGain() const { return parameters_.InGain; }
    void SetInGain(float value) { Update(&TWavesReverbParameters::InGain, value); }
    float ReverbMix() const { return parameters_.ReverbMix; }
    void SetReverbMix(float value) { Update(&TWavesReverbParameters::ReverbMix, value); }
    float ReverbTime() const { return parameters_.ReverbTime; }
    void SetReverbTime(float value) { Update(&TWavesReverbParameters::ReverbTime, value); }
    float HighFreqRTRatio() const { return parameters_.HighFreqRTRatio; }
    void SetHighFreqRTRatio(float value) { Update(&TWavesReverbParameters::HighFreqRTRatio, value); }

protected:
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

    template <class T> void Update(T TWavesReverbParameters::*field, T value) {
        TWavesReverbParameters p = parameters_;
        p.*field = value;
        SetAllParameters(p);
    }
    void UpdateDecay();

    TWavesReverbParameters parameters_;
    int32_t sampleRate_ = 44100;
    int channels_ = 0;
    std::array<TLine, kLines> lines_;
};

} // namespace tq
