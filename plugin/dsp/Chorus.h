#pragma once

#include "plugin/dsp/Filter.h"
#include "plugin/dsp/Parameters.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace fathomix {

// Values worked out from the parameters and the sample rate by Recalculate().
struct TDerivedValues {
    bool BassMode = false;
    float CrossOverFrequency = 0; // Hz
    bool AntiAlias = false;
    TStereoMode Mode = kMono;
    int32_t BaseDelay = 0;  // frames
    int32_t Period = 0;     // oscillator period, frames
    int32_t HalfPeriod = 0; // frames
    int32_t Depth = 0;      // frames
};

// The bass chorus: one triangle oscillator sweeping taps on two 65536-frame delay lines,
// four stereo modes, feedback, mix and an optional cross-over that keeps the low band dry.
// Nothing allocates after construction.
class TChorus {
public:
    static constexpr int kLineLength = 65536;

    TChorus();

    // Stores a clamped value for an index in 0..8 (nothing otherwise) and recalculates.
    void SetParameter(int index, float value);
    float GetParameter(int index) const;
    // A rate that is not a finite positive number is ignored; a valid one applies at once.
    void SetSampleRate(float rate);
    float SampleRate() const { return sampleRate_; }

    void Recalculate();
    const TDerivedValues& Derived() const { return derived_; }

    // Reads input, writes out0 and out1. Replacing overwrites them, otherwise the effect
    // is added to what they hold. A call that arrives while another runs returns at once.
    void Process(const float* input, float* out0, float* out1, int32_t frames, bool replacing);

private:
    struct TTaps {
        float Left;
        float Right;
    };
    struct TWet {
        float Left;
        float Right;
    };

    void ProcessFrames(const float* input, float* out0, float* out1, int32_t frames, bool replacing);
    void StepOscillator();
    float Modulation() const;
    TTaps ReadTaps(float m) const;
    float InterpolatedTap(const std::vector<float>& line, uint32_t base, float m) const;
    TWet WriteLines(float hi, TTaps taps, float keep);

    TParameterValues parameters_;
    TDerivedValues derived_;
    float sampleRate_ = 44100.0f;
    std::vector<float> left_;
    std::vector<float> right_;
    uint32_t writeIndex_ = 0;
    int32_t counter_ = 0;
    int32_t direction_ = 1;
    std::atomic<bool> busy_{false};
    tFilter lowPass_;
    tFilter highPass_;
};

} // namespace fathomix
