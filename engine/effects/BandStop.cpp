#include "engine/effects/BandStop.h"

#include "engine/document/TqStreams.h"
#include "engine/dsp/Lanes.h"
#include "engine/dsp/SampleLayout.h"
#include "engine/effects/CutoffEffect.h"

#include <algorithm>
#include <cstring>

namespace tq {

void TBandStop::SetPositions(const std::vector<int>& positions) {
    const int upper = positions.at(1);
    Dsp.Lowpass.SetCutoff(0, CutoffUnits(std::min(positions.at(0), upper), SampleRate()));
    Dsp.Highpass.SetCutoff(0, CutoffUnits(upper, SampleRate()));
}

namespace {

// Each filter's output rounded to 16 bits as its own Process writes it, then summed and
// clipped: one channel alone.
void WriteSum(int16_t* frame, double lowPassed, double highPassed) {
    const auto rounded = [](double value) { return static_cast<int32_t>(RoundClip(value, -32768, 32767)); };
    *frame = ClipSample(rounded(lowPassed) + rounded(highPassed));
}

// The same for two channels side by side, in vector operations that give the same
// integers: a not-a-number rounds to 0 (as the 64-bit conversion cut to 32 bits does),
// and the sum saturates to 16 bits before it is limited to ±32767 as ClipSample does.
__m128i RoundClipLanes(TLanes2 v) {
    const TLanes2 ordered = _mm_and_pd(v, _mm_cmpord_pd(v, v));
    return _mm_cvtpd_epi32(_mm_min_pd(_mm_max_pd(ordered, _mm_set1_pd(-32768)), _mm_set1_pd(32767)));
}

void WriteSum(int16_t* frame, TLanes2 lowPassed, TLanes2 highPassed) {
    const __m128i sum = _mm_add_epi32(RoundClipLanes(lowPassed), RoundClipLanes(highPassed));
    const __m128i clipped = _mm_max_epi16(_mm_packs_epi32(sum, sum), _mm_set1_epi16(-32767));
    const int32_t pair = _mm_cvtsi128_si32(clipped);
    std::memcpy(frame, &pair, sizeof(pair));
}

} // namespace

// Both filters over a lane group of channels (two side by side, or one).
template <class V>
void TBandStop::StopBand(int16_t* samples, int64_t frames, int channels, int c, const TCoefficients& gLow,
                         const TCoefficients& gHigh) {
    TSvfLanes<V> low = Dsp.Lowpass.LanesFor<V>(gLow, c);
    TSvfLanes<V> high = Dsp.Highpass.LanesFor<V>(gHigh, c);
    int16_t* frame = samples + c;
    for (int64_t f = 0; f < frames; ++f, frame += channels) {
        const V x = LanesOf<V>([&](int i) { return double(frame[i]); });
        WriteSum(frame, low.Step(x).lp, high.Step(x).hp);
    }
    Dsp.Lowpass.KeepLanes(low, c);
    Dsp.Highpass.KeepLanes(high, c);
}

void TBandStop::ProcessBlock(int16_t* samples, int64_t frames, int channels) {
    const TCoefficients gLow = Dsp.Lowpass.BlockCoefficients(SampleRate(), channels, false);
    const TCoefficients gHigh = Dsp.Highpass.BlockCoefficients(SampleRate(), channels, false);
    // The channels are independent: pairs side by side, an odd last one alone.
    int c = 0;
    for (; c + 1 < channels; c += 2)
        StopBand<TLanes2>(samples, frames, channels, c, gLow, gHigh);
    if (c < channels)
        StopBand<double>(samples, frames, channels, c, gLow, gHigh);
}

void TBandStop::ClearRunningState() {
    Dsp.Lowpass.ClearState();
    Dsp.Highpass.ClearState();
}

} // namespace tq
