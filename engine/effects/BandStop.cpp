#include "engine/effects/BandStop.h"

#include "engine/document/TqStreams.h"
#include "engine/effects/CutoffEffect.h"

#include <algorithm>

namespace tq {

void TBandStop::SetPositions(const std::vector<int>& positions) {
    const int upper = positions.at(1);
    Dsp.Lowpass.SetCutoff(0, CutoffUnits(std::min(positions.at(0), upper), SampleRate()));
    Dsp.Highpass.SetCutoff(0, CutoffUnits(upper, SampleRate()));
}

void TBandStop::ProcessBlock(int16_t* samples, int64_t frames, int channels) {
    TDCCutoffFilter& low = Dsp.Lowpass;
    TDCCutoffFilter& high = Dsp.Highpass;
    const auto gLow = low.BlockCoefficients(SampleRate(), channels, false);
    const auto gHigh = high.BlockCoefficients(SampleRate(), channels, false);
    // Each filter's output rounded to 16 bits as its own Process writes it, then summed.
    const auto rounded = [](double value) { return static_cast<int32_t>(RoundClip(value, -32768, 32767)); };
    int16_t* sample = samples;
    for (int64_t frame = 0; frame < frames; ++frame) {
        for (int c = 0; c < channels; ++c, ++sample) {
            const double x = *sample;
            *sample = ClipSample(rounded(low.Step(c, gLow[c], x)) + rounded(high.Step(c, gHigh[c], x)));
        }
    }
}

void TBandStop::ClearRunningState() {
    Dsp.Lowpass.ClearState();
    Dsp.Highpass.ClearState();
}

} // namespace tq
