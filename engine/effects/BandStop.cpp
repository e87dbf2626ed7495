#include "engine/effects/BandStop.h"

#include "engine/document/TqStreams.h"
#include "engine/dsp/Lanes.h"
#include "engine/effects/CutoffEffect.h"

#include <algorithm>

namespace tq {

void TBandStop::SetPositions(const std::vector<int>& positions) {
    const int upper = positions.at(1);
    Dsp.Lowpass.SetCutoff(0, CutoffUnits(std::min(positions.at(0), upper), SampleRate()));
    Dsp.Highpass.SetCutoff(0, CutoffUnits(upper, SampleRate()));
}

// Both filters over a lane group of channels (two side by side, or one): each filter's
// output rounded to 16 bits as its own Process writes it, then summed and clipped.
template <class V>
void TBandStop::StopBand(int16_t* samples, int64_t frames, int channels, int c, const TCoefficients& gLow,
                         const TCoefficients& gHigh) {
    TSvfLanes<V> low = Dsp.Lowpass.LanesFor<V>(gLow, c);
    TSvfLanes<V> high = Dsp.Highpass.LanesFor<V>(gHigh, c);
    const auto rounded = [](double value) { return static_cast<int32_t>(RoundClip(value, -32768, 32767)); };
    int16_t* frame = samples + c;
    for (int64_t f = 0; f < frames; ++f, frame += channels) {
        const V x = LanesOf<V>([&](int i) { return double(frame[i]); });
        const V lowPassed = low.Step(x).lp;
        const V highPassed = high.Step(x).hp;
        for (int i = 0; i < kLaneCount<V>; ++i)
            frame[i] = ClipSample(rounded(Lane(lowPassed, i)) + rounded(Lane(highPassed, i)));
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
