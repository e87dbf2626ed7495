/*
 * Runs each channel through two state-variable filters in series: the upper cut-off's stage feeds
 * its low-pass output into the lower cut-off's stage, and that stage's high-pass output replaces
 * the sample. Coefficients are worked out once per block from the clamped cut-offs. The kernel's
 * last function saves both stages' memories, so they run on into the next block.
 */
#include "engine/dsp/Bandpass.h"

#include "engine/dsp/Lanes.h"

namespace tq {
namespace {

// Keeps a cut-off between lowest and half the sample rate; at 48000 Hz a 30000 Hz setting becomes
// 24000.
float ClampCutoff(float hertz, float lowest, int32_t sampleRate) {
    if (hertz < lowest)
        return lowest;
    if (hertz > float(sampleRate / 2))
        return float(sampleRate) / 2;
    return hertz;
}

float BandCoefficient(float hertz, int32_t sampleRate) { return float(SvfCoefficient(hertz, sampleRate)); }

} // namespace

template <class L>
void TDCBandpass::ProcessBlock(uint8_t* data, int32_t frames, int32_t sampleRate, int channels) {
    // Float buffers may take the lower cut-off down to 0 Hz.
    const float lowestLow = L::kIsFloat ? 0.0f : 1.0f;
    std::array<double, kChannelSlots> gHigh{};
    std::array<double, kChannelSlots> gLow{};
    for (int c = 0; c < channels; ++c) {
        // The upper cut-off never goes below 1 Hz, whatever the layout.
        gHigh[c] = BandCoefficient(ClampCutoff(cutoffHigh_.For(c, Seperate()), 1, sampleRate), sampleRate);
        gLow[c] = BandCoefficient(ClampCutoff(cutoffLow_.For(c, Seperate()), lowestLow, sampleRate), sampleRate);
    }
    MapChannelPairs<L>(data, frames, channels, [&]<class V>(V, int c) {
        struct TStages {
            TSvfLanes<V> high, low;
        };
        return TLaneKernel{TStages{{LanesAt<V>(&gHigh[c]), &highStage_[c]}, {LanesAt<V>(&gLow[c]), &lowStage_[c]}},
                           [](TStages& s, V x) { return s.low.Step(s.high.Step(x).lp).hp; },
                           [this, c](const TStages& s) {
                               s.high.Save(&highStage_[c]);
                               s.low.Save(&lowStage_[c]);
                           }};
    });
}

template class TDCRateProcessor<TDCBandpass>;

} // namespace tq
