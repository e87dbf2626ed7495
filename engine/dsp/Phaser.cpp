#include "engine/dsp/Phaser.h"

#include <cmath>
#include <numbers>
#include <type_traits>

#include <emmintrin.h>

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

// The all-pass chain of one frame for one channel (V = double) or for two side by side
// (V = __m128d, whose operators work lane by lane). Each lane goes through the same double
// operations in the same order as alone, and its memories are rounded to single precision
// as they are stored; the two lanes' memories of a stage lie next to each other.
template <class V> V LoadMemories(const float* p) {
    if constexpr (std::is_same_v<V, double>)
        return *p;
    else
        return _mm_cvtps_pd(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p)));
}

// Stores v in single precision and gives back the stored value.
inline double StoreRounded(float* p, double v) {
    *p = float(v);
    return *p;
}

inline __m128d StoreRounded(float* p, __m128d v) {
    const __m128 rounded = _mm_cvtpd_ps(v);
    _mm_storel_pi(reinterpret_cast<__m64*>(p), rounded);
    return _mm_cvtps_pd(rounded);
}

template <class V> V AllPassChain(V x, V a, float* memories, int stages) {
    for (int i = 0; i < stages; ++i, memories += kChannelSlots) {
        const V w = LoadMemories<V>(memories);
        x = w - a * StoreRounded(memories, x + a * w);
    }
    return x;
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

// The oscillator's coefficient (renewed every twentieth frame) and the input to the
// channel's chain: the sample plus the feedback of its last output.
double TDCPhaser::ChainInput(int channel, const TBlockSettings& s, double m, double expRange) {
    TChannel& ch = state_[channel];
    if (ch.counter % 20 == 0) {
        const double v = (std::cos(s.phase + s.speed * ch.counter) + 1) / 2;
        ch.coefficient = float(1 - (std::exp(4 * v) - 1) / expRange / 255 * s.depth);
    }
    ++ch.counter;
    return m + s.feedback * ch.lastOutput / 100;
}

template <class L>
void TDCPhaser::ProcessBlock(uint8_t* data, int32_t frames, int32_t sampleRate, int channels) {
    std::array<TBlockSettings, kChannelSlots> settings;
    for (int c = 0; c < channels; ++c)
        settings[c] = SettingsFor(c, sampleRate);
    // Neighbours with as many stages share a vector; the others run alone.
    std::array<bool, kChannelSlots> paired{};
    for (int c = 0; c + 1 < channels; ++c)
        if (settings[c].stages == settings[c + 1].stages) {
            paired[c] = true;
            ++c;
        }
    const double expRange = std::exp(4.0) - 1;
    // Only the memories, the coefficient and the last output are single precision; the
    // working value and the all-pass arithmetic stay double.
    const auto finish = [&](int c, uint8_t* p, double m, double x) {
        state_[c].lastOutput = float(x);
        const TBlockSettings& s = settings[c];
        WritePhaserOutput<L>(p, (s.dryWet * x + m * (255 - s.dryWet)) / 255);
    };
    uint8_t* frame = data;
    for (int32_t f = 0; f < frames; ++f, frame += channels * L::kBytes) {
        for (int c = 0; c < channels; ++c) {
            uint8_t* p = frame + c * L::kBytes;
            const double m = ReadPhaserInput<L>(p);
            const double x = ChainInput(c, settings[c], m, expRange);
            if (!paired[c]) {
                finish(c, p, m, AllPassChain<double>(x, state_[c].coefficient, &memories_[0][c], settings[c].stages));
                continue;
            }
            uint8_t* q = p + L::kBytes;
            const double n = ReadPhaserInput<L>(q);
            const double y = ChainInput(c + 1, settings[c + 1], n, expRange);
            const __m128d a = _mm_setr_pd(state_[c].coefficient, state_[c + 1].coefficient);
            const __m128d out = AllPassChain(_mm_setr_pd(x, y), a, &memories_[0][c], settings[c].stages);
            finish(c, p, m, _mm_cvtsd_f64(out));
            finish(c + 1, q, n, _mm_cvtsd_f64(_mm_unpackhi_pd(out, out)));
            ++c;
        }
    }
}

template class TDCRateProcessor<TDCPhaser>;

} // namespace tq
