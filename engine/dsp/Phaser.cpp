#include "engine/dsp/Phaser.h"

#include <cmath>
#include <numbers>

namespace tq {
namespace {

// The phaser's own 16-bit scale.
template <class L> double ReadPhaserInput(const uint8_t* p) {
    if constexpr (L::kBytes == 1)
        return L::ReadRaw(p) * 256;
    else if constexpr (L::kBytes == 3)
        return L::ReadRaw(p) / 256;
    else
        return L::ReadWork(p);
}

template <class L> void WritePhaserOutput(uint8_t* p, double out) {
    if constexpr (L::kBytes == 1)
        L::WriteRaw(p, out / 256);
    else if constexpr (L::kBytes == 3)
        L::WriteRaw(p, out * 256);
    else if constexpr (L::kBytes == 4 && !L::kIsFloat)
        L::WriteRaw(p, out * 32768);
    else
        L::WriteRaw(p, out);
}

} // namespace

TDCPhaser::TBlockSettings TDCPhaser::SettingsFor(int channel, int32_t sampleRate) const {
    const bool separate = Seperate();
    return {double(depth_.For(channel, separate)),
            2 * std::numbers::pi * frequency_.For(channel, separate) / sampleRate,
            double(startPhase_.For(channel, separate)),
            double(feedback_.For(channel, separate)),
            double(dryWet_.For(channel, separate)),
            stages_.For(channel, separate)};
}

template <class L>
void TDCPhaser::ProcessBlock(uint8_t* data, int32_t frames, int32_t sampleRate, int channels) {
    std::array<TBlockSettings, kChannelSlots> settings;
    for (int c = 0; c < channels; ++c)
        settings[c] = SettingsFor(c, sampleRate);
    const double expRange = std::exp(4.0) - 1;
    // Frame by frame over all channels: the channels' chains are independent, so the
    // processor can overlap them.
    uint8_t* p = data;
    for (int32_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c, p += L::kBytes) {
            const TBlockSettings& s = settings[c];
            TChannel& ch = state_[c];
            const double m = ReadPhaserInput<L>(p);
            if (ch.counter % 20 == 0) {
                const double v = (std::cos(s.phase + s.speed * ch.counter) + 1) / 2;
                ch.coefficient = float(1 - (std::exp(4 * v) - 1) / expRange / 255 * s.depth);
            }
            ++ch.counter;
            // Only the memories, the coefficient and the last output are single
            // precision; the working value and the all-pass arithmetic stay double.
            const double a = ch.coefficient;
            double x = m + s.feedback * ch.lastOutput / 100;
            for (int i = 0; i < s.stages; ++i) {
                const double w = ch.memories[i];
                ch.memories[i] = float(x + a * w);
                x = w - a * ch.memories[i];
            }
            ch.lastOutput = float(x);
            WritePhaserOutput<L>(p, (s.dryWet * x + m * (255 - s.dryWet)) / 255);
        }
    }
}

template class TDCRateProcessor<TDCPhaser>;

} // namespace tq
