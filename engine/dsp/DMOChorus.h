#pragma once

#include "engine/dsp/DMOBaseFilter.h"

#include <array>

namespace tq {

// The chorus parameter record, in the order of the effect's interface.
struct TChorusParameters {
    float WetDryMix = 50;   // % wet, 0..100
    float Depth = 10;       // % of the modulation swing, 0..100
    float Feedback = 25;    // %, -99..99
    float Frequency = 1.1f; // Hz, 0..10
    int32_t Waveform = 1;   // 0 triangle, 1 sine
    float Delay = 16;       // ms, 0..20
    int32_t Phase = 3;      // right against left: 0 -180°, 1 -90°, 2 0°, 3 90°, 4 180°
};

// A modulated delay mixed with the input.
class TDCDMOChorus : public TDCDMOBaseFilter {
public:
    static constexpr float kSwingMs = 5;

    TDCDMOChorus() : TDCDMOBaseFilter("Chorus") {}

    const TChorusParameters& AllParameters() const { return parameters_; }
    // Each field is clamped to its range.
    void SetAllParameters(const TChorusParameters& parameters);

    float WetDryMix() const { return parameters_.WetDryMix; }
    void SetWetDryMix(float value) { Update(&TChorusParameters::WetDryMix, value); }
    float Depth() const { return parameters_.Depth; }
    void SetDepth(float value) { Update(&TChorusParameters::Depth, value); }
    float Feedback() const { return parameters_.Feedback; }
    void SetFeedback(float value) { Update(&TChorusParameters::Feedback, value); }
    float Frequency() const { return parameters_.Frequency; }
    void SetFrequency(float value) { Update(&TChorusParameters::Frequency, value); }
    int32_t Waveform() const { return parameters_.Waveform; }
    void SetWaveform(int32_t value) { Update(&TChorusParameters::Waveform, value); }
    float Delay() const { return parameters_.Delay; }
    void SetDelay(float value) { Update(&TChorusParameters::Delay, value); }
    int32_t Phase() const { return parameters_.Phase; }
    void SetPhase(int32_t value) { Update(&TChorusParameters::Phase, value); }

protected:
    void Prepare(int32_t sampleRate, int channels) override;
    void ProcessFrames(float* samples, int32_t frames) override;

private:
    // Changes one field through the clamping record setter.
    template <class T> void Update(T TChorusParameters::*field, T value) {
        TChorusParameters p = parameters_;
        p.*field = value;
        SetAllParameters(p);
    }
    double Oscillator(double cycles) const;

    TChorusParameters parameters_;
    int32_t sampleRate_ = 44100;
    int channels_ = 0;
    double phase_ = 0; // of the left oscillator, in cycles
    std::array<std::vector<float>, 2> lines_;
    int32_t writePosition_ = 0;
};

} // namespace tq
