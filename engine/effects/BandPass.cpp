/*
 * Sets the shared band-pass cut-offs from the dialog's positions and runs the filter in place over
 * each block of 16-bit samples at the document's sample rate.
 */
#include "engine/effects/BandPass.h"

#include <algorithm>

namespace tq {

void TBandPass::SetPositions(const std::vector<int>& positions) {
    const int upper = positions.at(1);
    // The lower cut-off is clamped: positions 5000 and 3000 set both cut-offs to 3000.
    Dsp.Bandpass.SetCutoffLow(0, static_cast<float>(std::min(positions.at(0), upper)));
    Dsp.Bandpass.SetCutoffHigh(0, static_cast<float>(upper));
}

void TBandPass::ProcessBlock(int16_t* samples, int64_t frames, int channels) {
    Dsp.Bandpass.Process(BlockBytes(samples), BlockSize(frames, channels), SampleRate(), 16,
                         static_cast<uint8_t>(channels), false);
}

} // namespace tq
