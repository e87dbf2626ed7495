#include "engine/dsp/TrueBass.h"

#include <cmath>

namespace tq {

TDCTrueBass::TDCTrueBass() { SetFrequency(frequency_); }

void TDCTrueBass::SetFrequency(int32_t hertz) {
    frequency_ = std::clamp(hertz, 0, sampleRate_ / 2);
    g_ = double(SvfCoefficient(frequency_, sampleRate_));
}

template <class L> void TDCTrueBass::ProcessBlock(uint8_t* data, int32_t frames, int channels) {
    std::array<double, kChannelSlots> volume{};
    for (int c = 0; c < channels; ++c)
        volume[c] = volume_.For(c, Seperate());
    // Frame by frame, so the channels' filter recursions overlap.
    uint8_t* p = data;
    for (int32_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c, p += L::kBytes) {
            const double x = L::ReadWork(p);
            const double bass = SvfStep(state_[c], g_, x).lp * volume[c] / 400;
            if constexpr (L::kIsFloat)
                L::WriteRaw(p, x + bass);
            else if constexpr (L::kBytes == 4)
                Write32(p, ClipInt32(int64_t(Read32(p)) + std::lrint(bass) * 32768));
            else
                L::WriteRaw(p, x + double(std::lrint(bass)));
        }
    }
}

void TDCTrueBass::Process(uint8_t* buffer, int32_t size, int32_t sampleRate, uint8_t bits, uint8_t channels,
                          bool isFloat) {
    if (sampleRate != sampleRate_) {
        sampleRate_ = std::max(sampleRate, 1);
        SetFrequency(frequency_);
    }
    CutIntoLayoutBlocks(buffer, size, bits, channels, isFloat, [&]<class L>(L, uint8_t* data, int32_t frames) {
        ProcessBlock<L>(data, frames, channels);
    });
}

} // namespace tq
