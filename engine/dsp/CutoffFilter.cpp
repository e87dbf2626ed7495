/*
 * Runs a state-variable filter over each channel, with a cut-off given in ten-thousandths of the
 * Nyquist frequency, and writes back the low, band or high output as output_ selects. Coefficients
 * are computed once per block, and each lane group's memories are saved into state_ when the block
 * ends.
 */
#include "engine/dsp/CutoffFilter.h"

#include "engine/dsp/Lanes.h"

namespace tq {

double TDCCutoffFilter::Coefficient(int channel, int32_t sampleRate, bool isFloat) const {
    const int64_t nyquist = sampleRate / 2;
    const int64_t cutoff = cutoff_.For(channel, Seperate());
    // Computed in 64 bits, so the product cannot overflow; cut-off 5000 at 48000 Hz gives 24000 ×
    // 5000 / 10000 = 12000 Hz, and integer layouts keep at least 1 Hz.
    const int64_t hertz = std::clamp<int64_t>(cutoff * nyquist / 10000, isFloat ? 0 : 1, nyquist);
    return double(SvfCoefficient(hertz, sampleRate));
}

std::array<double, kChannelSlots> TDCCutoffFilter::BlockCoefficients(int32_t sampleRate, int channels,
                                                                     bool isFloat) const {
    std::array<double, kChannelSlots> g{};
    for (int c = 0; c < channels; ++c)
        g[c] = Coefficient(c, sampleRate, isFloat);
    return g;
}

template <class L>
void TDCCutoffFilter::ProcessBlock(uint8_t* data, int32_t frames, int32_t sampleRate, int channels) {
    const std::array<double, kChannelSlots> g = BlockCoefficients(sampleRate, channels, L::kIsFloat);
    MapChannelPairs<L>(data, frames, channels, [&]<class V>(V, int c) {
        return TLaneKernel{TSvfLanes<V>(LanesAt<V>(&g[c]), &state_[c]),
                           [output = output_](TSvfLanes<V>& filter, V x) {
                               const TSvfOutputsOf<V> out = filter.Step(x);
                               return output == TSvfOutput::Low ? out.lp
                                                                : (output == TSvfOutput::Band ? out.bp : out.hp);
                           },
                           [this, c](const TSvfLanes<V>& filter) { filter.Save(&state_[c]); }};
    });
}

template class TDCRateProcessor<TDCCutoffFilter>;

} // namespace tq
