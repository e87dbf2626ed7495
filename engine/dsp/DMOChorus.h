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

// The chorus oscillator, -1..1 over each cycle: triangle for waveform 0, sine otherwise.
double ChorusOscillator(double cycles, int32_t waveform);

// A modulated delay mixed with the input.
class TDCDMOChorus : public TDCDMOEffect<TChorusParameters> {
public:
    static constexpr float kSwingMs = 5;

    TDCDMOChorus() : TDCDMOEffect("Chorus") {}

    float WetDryMix() const { return AllParameters().WetDryMix; }
    void SetWetDryMix(float value) { Update(&TChorusParameters::WetDryMix, value); }
    float Depth() const { return AllParameters().Depth; }
    void SetDepth(float value) { Update(&TChorusParameters::Depth, value); }
    float Feedback() const { return AllParameters().Feedback; }
    void SetFeedback(float value) { Update(&TChorusParameters::Feedback, value); }
    float Frequency() const { return AllParameters().Frequency; }
    void SetFrequency(float value) { Update(&TChorusParameters::Frequency, value); }
    int32_t Waveform() const { return AllParameters().Waveform; }
    void SetWaveform(int32_t value) { Update(&TChorusParameters::Waveform, value); }
    float Delay() const { return AllParameters().Delay; }
    void SetDelay(float value) { Update(&TChorusParameters::Delay, value); }
    int32_t Phase() const { return AllParameters().Phase; }
    void SetPhase(int32_t value) { Update(&TChorusParameters::Phase, value); }

protected:
    TChorusParameters Clamped(const TChorusParameters& parameters) const override;
    void Prepare(int32_t sampleRate, int channels) override;
    void ProcessFrames(float* samples, int32_t frames) override;

private:
    template <class V> void ProcessFramesOf(float* samples, int32_t frames);

    double phase_ = 0; // of the left oscillator, in cycles
    std::array<std::vector<float>, 2> lines_;
    int32_t writePosition_ = 0;
};

} // namespace tq
