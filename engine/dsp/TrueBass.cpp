/*
 * Low-passes each channel with a state-variable filter whose coefficient g_ follows Frequency and
 * the last sample rate, then adds the low-pass output × Volume / 400 back onto the sample. Filter
 * memories persist per channel slot in state_ from block to block until ClearState.
 */
#include "engine/dsp/TrueBass.h"

#include "engine/dsp/Lanes.h"

#include <cmath>

namespace tq {

TDCTrueBass::TDCTrueBass() { SetFrequency(frequency_); }

void TDCTrueBass::SetFrequency(int32_t hertz) {
    frequency_ = std::clamp(hertz, 0, sampleRate_ / 2);
    // At 200 Hz and 44100 Hz, g is tan(pi × 200 / 44100), about 0.0142; a frequency of 0 gives g =
    // 0, and the low-pass output then stays 0.
    g_ = double(SvfCoefficient(frequency_, sampleRate_));
}

template <class L> void TDCTrueBass::ProcessBlock(uint8_t* data, int32_t frames, int channels) {
    std::array<double, kChannelSlots> volume{};
    for (int c = 0; c < channels; ++c)
        volume[c] = volume_.For(c, Seperate());
    const double g = g_;
    // Each lane gives the bass to add; the write adds it to the sample as it stands.
    const auto open = [&]<class V>(V, int c) {
        struct TBass {
            TSvfLanes<V> filter;
            V volume;
        };
        // The kernel for lane type V starting at channel c holds four parts: filters loaded from
        // state_[c], the matching volumes, a step returning the bass, and a save that writes the
        // memories back.
        return TLaneKernel{TBass{{LanesOf<V>([&](int) { return g; }), &state_[c]},
                                 LanesAt<V>(&volume[size_t(c)])},
                           [](TBass& b, V x) { return b.filter.Step(x).lp * b.volume / 400; },
                           [this, c](const TBass& b) { b.filter.Save(&state_[c]); }};
    };
    MapChannelPairs<L>(data, frames, channels, open, [](uint8_t* p, double bass) {
        if constexpr (L::kIsFloat)
            L::WriteRaw(p, L::ReadWork(p) + bass);
        else if constexpr (L::kBytes == 4)
            Write32(p, ClipInt32(int64_t(Read32(p)) + std::lrint(bass) * 32768));
        else
            L::WriteRaw(p, L::ReadWork(p) + double(std::lrint(bass)));
    });
}

void TDCTrueBass::Process(uint8_t* buffer, int32_t size, int32_t sampleRate, uint8_t bits, uint8_t channels,
                          bool isFloat) {
    // A new rate re-clamps the kept frequency to half that rate, so a lower rate lowers Frequency
    // for good; rates below 1 count as 1.
    if (sampleRate != sampleRate_) {
        sampleRate_ = std::max(sampleRate, 1);
        SetFrequency(frequency_);
    }
    CutIntoLayoutBlocks(buffer, size, bits, channels, isFloat, [&]<class L>(L, uint8_t* data, int32_t frames) {
        ProcessBlock<L>(data, frames, channels);
    });
}

} // namespace tq
