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
    const auto count = static_cast<size_t>(frames * channels);
    high_.assign(samples, samples + count);
    const auto layout = static_cast<uint8_t>(channels);
    Dsp.Lowpass.Process(BlockBytes(samples), BlockSize(frames, channels), SampleRate(), 16, layout, false);
    Dsp.Highpass.Process(BlockBytes(high_.data()), BlockSize(frames, channels), SampleRate(), 16, layout, false);
    for (size_t i = 0; i < count; ++i)
        samples[i] = ClipSample(int32_t(samples[i]) + high_[i]);
}

void TBandStop::ClearRunningState() {
    Dsp.Lowpass.ClearState();
    Dsp.Highpass.ClearState();
}

} // namespace tq
