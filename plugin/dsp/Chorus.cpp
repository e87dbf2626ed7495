/*
 * Runs a chorus on a mono input into two outputs. The high band, or the whole signal when bass
 * mode is off, passes through two circular delay lines whose read offset a triangle oscillator
 * sweeps; the result is mixed with dry signal and the low band. SetParameter and SetSampleRate end
 * in Recalculate, which turns the parameters into derived_ values and filter settings that the
 * per-frame code only reads. Process wraps ProcessFrames in an atomic busy flag. Each frame moves
 * the write index back, steps the oscillator, reads the taps, then writes the lines with feedback.
 */
#include "plugin/dsp/Chorus.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace fathomix {
namespace {

using TExt = long double;

// Added to each input sample and subtracted from each line write; at float precision it disappears
// against any audible sample.
constexpr TExt kDenormalGuard = 1e-20L;
// Every index wraps through this mask, which holds only if kLineLength is a power of two.
constexpr uint32_t kLineMask = TChorus::kLineLength - 1;
constexpr float kFilterQ = 0.5f;
constexpr float kFilterGainDb = 0.5f;

// Round half to even, kept inside the 32-bit range so extreme rates cannot overflow.
int32_t RoundToInt32(TExt value) {
    const long rounded = std::lrint(value);
    if (rounded > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (rounded < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

float Single(TExt value) { return static_cast<float>(value); }

} // namespace

TChorus::TChorus()
    : parameters_(DefaultParameters()), left_(kLineLength, 0.0f), right_(kLineLength, 0.0f) {
    Recalculate();
}

void TChorus::SetParameter(int index, float value) {
    // An out-of-range index is ignored but still triggers Recalculate; accepted values pass
    // through ClampParameter first.
    if (IsParameterIndex(index))
        parameters_[index] = ClampParameter(value);
    Recalculate();
}

float TChorus::GetParameter(int index) const { return IsParameterIndex(index) ? parameters_[index] : 0.0f; }

void TChorus::SetSampleRate(float rate) {
    // NaN, infinite, zero and negative rates are ignored, keeping the previous rate and derived
    // values.
    if (!std::isfinite(rate) || rate <= 0)
        return;
    sampleRate_ = rate;
    Recalculate();
}

void TChorus::Recalculate() {
    const TExt fs = sampleRate_;
    derived_.BassMode = SwitchOn(parameters_[kBassMode]);
    derived_.CrossOverFrequency = CrossOverFrequency(parameters_[kCutoff]);
    derived_.AntiAlias = SwitchOn(parameters_[kAntiAlias]);
    derived_.Mode = StereoModeOf(parameters_[kStereoMode]);
    // At 44100 Hz and a delay of 0.5: 2 * 44100 / 100 * 0.5 + 1 = 442 frames.
    derived_.BaseDelay = RoundToInt32((2 * fs / 100) * parameters_[kDelay] + 1);
    // Depth grows with the period, so the sweep speed depends on the width alone.
    const TExt periodSeconds = std::pow(10.0L, 1 - 2 * static_cast<TExt>(parameters_[kRate]));
    // For a rate parameter of 0, 0.5 and 1, periodSeconds is 10, 1 and 0.1; at 44100 Hz a 1 s
    // period is 44100 frames, halved to 22050.
    derived_.Period = RoundToInt32(periodSeconds * fs);
    // At least one frame: a host's rate below about 20 Hz would give none and divide by 0.
    derived_.HalfPeriod = std::max(derived_.Period / 2, 1);
    // At 1 s, width 1 and 44100 Hz, Depth is lrint(330.75) = 331; the offset then moves Depth /
    // HalfPeriod = 0.015 * width frames per frame.
    derived_.Depth = RoundToInt32(periodSeconds * (0.0075L * parameters_[kWidth] * fs));
    const int32_t rate = RoundToInt32(fs);
    lowPass_.Setup(rate, tFilter::kLowPass, derived_.CrossOverFrequency, kFilterQ, kFilterGainDb);
    highPass_.Setup(rate, tFilter::kHighPass, derived_.CrossOverFrequency, kFilterQ, kFilterGainDb);
}

void TChorus::Process(const float* input, float* out0, float* out1, int32_t frames, bool replacing) {
    // A call that finds busy_ already set returns at once and leaves its outputs unwritten for
    // that block.
    if (busy_.exchange(true, std::memory_order_acquire))
        return;
    ProcessFrames(input, out0, out1, frames, replacing);
    busy_.store(false, std::memory_order_release);
}

void TChorus::ProcessFrames(const float* input, float* out0, float* out1, int32_t frames, bool replacing) {
    // Mix and the keep part of feedback hold for the whole call; the rest is read per frame.
    const float wetGain = derived_.Mode == kHaas ? 1.0f : parameters_[kMix];
    const float dryGain = Single(1 - static_cast<TExt>(wetGain));
    const float keep = Single(1 - static_cast<TExt>(parameters_[kFeedback]));
    for (int32_t n = 0; n < frames; ++n) {
        const float x = Single(input[n] + kDenormalGuard);
        float lo = 0;
        float hi = x;
        if (derived_.BassMode) {
            lo = lowPass_.Process(x);
            hi = highPass_.Process(x);
        }
        // Unsigned wrap: from 0, subtracting 1 and masking gives kLineMask, the line's last slot.
        writeIndex_ = (writeIndex_ - 1) & kLineMask;
        StepOscillator();
        const TWet wet = WriteLines(hi, ReadTaps(Modulation()), keep);
        const TExt dry = static_cast<TExt>(dryGain) * hi;
        // Accumulating mode adds the same mix on top of whatever the outputs already hold.
        if (replacing) {
            out0[n] = Single(static_cast<TExt>(wetGain) * wet.Left + lo + dry);
            out1[n] = Single(static_cast<TExt>(wetGain) * wet.Right + lo + dry);
        } else {
            out0[n] = Single(out0[n] + static_cast<TExt>(lo) + static_cast<TExt>(wetGain) * wet.Left + dry);
            out1[n] = Single(out1[n] + static_cast<TExt>(lo) + static_cast<TExt>(wetGain) * wet.Right + dry);
        }
    }
}

void TChorus::StepOscillator() {
    // The counter runs as a triangle between 0 and HalfPeriod - 1; with HalfPeriod 1 both bounds
    // are 0, so it stays at 0 and the modulation is nil.
    counter_ += direction_;
    if (counter_ <= 0) {
        direction_ = -direction_;
        counter_ = 0;
    } else if (counter_ >= derived_.HalfPeriod - 1) {
        direction_ = -direction_;
        counter_ = derived_.HalfPeriod - 1;
    }
}

float TChorus::Modulation() const {
    // The value stays just under Depth: with HalfPeriod 22050, Depth 331 and counter 11025, it is
    // 165.5.
    return Single(static_cast<TExt>(counter_) / derived_.HalfPeriod * derived_.Depth);
}

// The index falls by one per frame and the lines are written after reading, so an offset
// of d reads the value written d frames earlier.
TChorus::TTaps TChorus::ReadTaps(float m) const {
    const uint32_t base = writeIndex_ + static_cast<uint32_t>(derived_.BaseDelay);
    const bool dual = derived_.Mode == kDual;
    // Rounded half to even; m equals it exactly when m is a whole number.
    const long k = std::lrint(m);
    // Interpolation runs only with anti-aliasing on and a fractional offset; a whole offset reads
    // a single slot.
    if (derived_.AntiAlias && m != static_cast<float>(k)) {
        // In dual mode the right tap reads the mirrored offset Depth - m, so the two taps sweep in
        // opposite directions.
        const float rightM = dual ? Single(derived_.Depth - static_cast<TExt>(m)) : m;
        return {InterpolatedTap(left_, base, m), InterpolatedTap(right_, base, rightM)};
    }
    const uint32_t leftOffset = static_cast<uint32_t>(k);
    const uint32_t rightOffset = dual ? static_cast<uint32_t>(derived_.Depth) - leftOffset : leftOffset;
    return {left_[(base + leftOffset) & kLineMask], right_[(base + rightOffset) & kLineMask]};
}

// i is the integer part of m: round(m - 0.5), exact in double for every single m.
float TChorus::InterpolatedTap(const std::vector<float>& line, uint32_t base, float m) const {
    const long i = std::lrint(static_cast<double>(m) - 0.5);
    const uint32_t j0 = (base + static_cast<uint32_t>(i)) & kLineMask;
    const uint32_t j1 = (j0 + 1) & kLineMask;
    // j1 holds the sample one frame older than j0; for m = 2.25, i = lrint(1.75) = 2, and the tap
    // is line[j0] + 0.25 * (line[j1] - line[j0]).
    return Single(line[j0] + (m - static_cast<TExt>(i)) * (static_cast<TExt>(line[j1]) - line[j0]));
}

TChorus::TWet TChorus::WriteLines(float hi, TTaps taps, float keep) {
    const TExt fb = parameters_[kFeedback];
    // Each line stores (1 - feedback) * hi + feedback * wet, so a feedback of 0 stores the input
    // alone.
    const TExt kept = static_cast<TExt>(keep) * hi;
    TWet wet{};
    switch (derived_.Mode) {
    case kMono:
        // Mono feeds one sum to both sides, stereo subtracts the right tap, dual adds two mirrored
        // taps, and Haas passes the input left and the left line's delayed tap right.
        wet.Left = Single(static_cast<TExt>(hi) + taps.Left);
        wet.Right = wet.Left;
        break;
    case kStereo:
        wet.Left = Single(static_cast<TExt>(hi) + taps.Left);
        wet.Right = Single(static_cast<TExt>(hi) - taps.Right);
        break;
    case kDual:
        wet.Left = Single(static_cast<TExt>(hi) + taps.Left);
        wet.Right = Single(static_cast<TExt>(hi) + taps.Right);
        break;
    case kHaas:
        wet.Left = hi;
        wet.Right = taps.Left;
        break;
    }
    const float leftValue = Single(kept + fb * wet.Left - kDenormalGuard);
    left_[writeIndex_] = leftValue;
    // In mono the right line receives the left value, with the guard taken off once more.
    right_[writeIndex_] = derived_.Mode == kMono ? Single(leftValue - kDenormalGuard)
                                                 : Single(kept + fb * wet.Right - kDenormalGuard);
    return wet;
}

} // namespace fathomix
