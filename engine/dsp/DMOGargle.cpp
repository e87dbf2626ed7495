/*
 * Multiplies every sample of a frame by one gain from a low-frequency oscillator; its phase, in
 * cycles, advances by RateHz / sample rate per frame and is kept in phase_ across calls, and
 * Prepare resets it to 0.
 */
#include "engine/dsp/DMOGargle.h"

#include <algorithm>
#include <cmath>

namespace tq {

TGargleParameters TDCDMOGargle::Clamped(const TGargleParameters& p) const {
    // WaveShape values above 1 become 1, the square wave.
    return TGargleParameters{std::clamp<uint32_t>(p.RateHz, 1, 1000), std::min<uint32_t>(p.WaveShape, 1)};
}

void TDCDMOGargle::Prepare(int32_t /*sampleRate*/, int /*channels*/) { phase_ = 0; }

void TDCDMOGargle::ProcessFrames(float* samples, int32_t frames) {
    // At 44100 Hz and 20 Hz the step is about 0.000454, so one cycle spans 2205 frames.
    const double step = double(AllParameters().RateHz) / SampleRate();
    const bool square = AllParameters().WaveShape == 1;
    const int channels = Channels();
    for (int32_t f = 0; f < frames; ++f) {
        // Triangle 0 → 1 → 0 over a cycle; square full for the first half, silent after.
        const double gain = square ? (phase_ < 0.5 ? 1.0 : 0.0) : 1 - std::fabs(2 * phase_ - 1);
        for (int c = 0; c < channels; ++c)
            samples[size_t(f) * channels + c] = float(samples[size_t(f) * channels + c] * gain);
        phase_ += step;
        if (phase_ >= 1)
            phase_ -= 1;
    }
}

} // namespace tq
