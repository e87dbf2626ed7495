#include "engine/dsp/DMOChorus.h"

#include "engine/dsp/Lanes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tq {

TChorusParameters TDCDMOChorus::Clamped(const TChorusParameters& p) const {
    return TChorusParameters{std::clamp(p.WetDryMix, 0.0f, 100.0f), std::clamp(p.Depth, 0.0f, 100.0f),
                             std::clamp(p.Feedback, -99.0f, 99.0f),  std::clamp(p.Frequency, 0.0f, 10.0f),
                             std::clamp(p.Waveform, 0, 1),           std::clamp(p.Delay, 0.0f, 20.0f),
                             std::clamp(p.Phase, 0, 4)};
}

void TDCDMOChorus::Prepare(int32_t sampleRate, int /*channels*/) {
    // The longest delay plus the full swing, and a frame for the interpolation.
    const auto length = size_t(std::ceil((20 + kSwingMs) * sampleRate / 1000.0)) + 2;
    for (std::vector<float>& line : lines_)
        line.assign(length, 0.0f);
    writePosition_ = 0;
    phase_ = 0;
}

namespace {

// One cycle of a sine, read with linear interpolation: the oscillator runs for every
// channel of every frame, where a library sine would dominate the cost.
constexpr int kSineTableSize = 1024;
using TSineTable = std::array<float, kSineTableSize + 1>;

const TSineTable& SineTable() {
    static const auto table = [] {
        TSineTable values{};
        for (int i = 0; i <= kSineTableSize; ++i)
            values[size_t(i)] = float(std::sin(2 * std::numbers::pi * i / kSineTableSize));
        return values;
    }();
    return table;
}

// The chorus loop's operations for one channel (double) or two side by side (TLanes2),
// each lane giving the bits of the one-channel form.
inline double ClampBelow(double value) { return std::max(1.0, value); }
// maxpd gives its second operand for a not-a-number, as std::max(1.0, value) does.
inline TLanes2 ClampBelow(TLanes2 value) { return _mm_max_pd(value, _mm_set1_pd(1)); }

// The whole part (truncated) of each lane, as integers and as doubles.
inline std::array<int32_t, 1> WholeParts(double value) { return {int32_t(value)}; }
inline std::array<int32_t, 2> WholeParts(TLanes2 value) {
    const __m128i whole = _mm_cvttpd_epi32(value);
    return {_mm_cvtsi128_si32(whole), _mm_cvtsi128_si32(_mm_shuffle_epi32(whole, 1))};
}
inline double Truncated(double value) { return double(int32_t(value)); }
inline TLanes2 Truncated(TLanes2 value) { return _mm_cvtepi32_pd(_mm_cvttpd_epi32(value)); }

inline double Fraction(double cycles) { return cycles - std::floor(cycles); }
// Cycles lie in -0.5..1.5 here: the truncation fits 32 bits, and a whole number above the
// value is one too many.
inline TLanes2 Fraction(TLanes2 cycles) {
    const TLanes2 truncated = Truncated(cycles);
    return cycles - (truncated - _mm_and_pd(_mm_cmpgt_pd(truncated, cycles), _mm_set1_pd(1)));
}

inline double Abs(double value) { return std::fabs(value); }
inline TLanes2 Abs(TLanes2 value) { return _mm_andnot_pd(_mm_set1_pd(-0.0), value); }

inline double WrapBelowZero(double read, double length) { return read < 0 ? read + length : read; }
inline TLanes2 WrapBelowZero(TLanes2 read, double length) {
    const TLanes2 below = _mm_cmplt_pd(read, _mm_setzero_pd());
    return _mm_or_pd(_mm_and_pd(below, read + length), _mm_andnot_pd(below, read));
}

// Table and delay-line values are single precision; the difference of two table values
// is formed in single precision, as the one-channel expression does.
template <class V> V Widened(const std::array<float, kLaneCount<V>>& values) {
    return LanesOf<V>([&](int i) { return double(values[size_t(i)]); });
}
template <class V>
V SineAt(const TSineTable& table, V cycles) {
    const V position = cycles * double(kSineTableSize);
    const auto whole = WholeParts(position);
    std::array<float, kLaneCount<V>> start, rise;
    for (int i = 0; i < kLaneCount<V>; ++i) {
        // Just below a whole number of cycles the fraction can round up to 1: that is the
        // table's start again, not a place past its end.
        const auto index = size_t(whole[size_t(i)]) & (kSineTableSize - 1);
        start[size_t(i)] = table[index];
        rise[size_t(i)] = table[index + 1] - table[index];
    }
    return Widened<V>(start) + Widened<V>(rise) * (position - Truncated(position));
}

template <class V> V OscillatorOf(const TSineTable& table, V cycles, int32_t waveform) {
    cycles = Fraction(cycles);
    if (waveform == 0)
        return 1 - 4 * Abs(cycles - 0.5);
    return SineAt(table, cycles);
}

template <class V> V LoadSamples(const float* p) {
    if constexpr (std::is_same_v<V, double>)
        return *p;
    else
        return _mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(p))));
}

template <class V> std::array<float, kLaneCount<V>> Narrowed(V value) {
    std::array<float, kLaneCount<V>> values;
    for (int i = 0; i < kLaneCount<V>; ++i)
        values[size_t(i)] = float(Lane(value, i));
    return values;
}

} // namespace

double ChorusOscillator(double cycles, int32_t waveform) { return OscillatorOf(SineTable(), cycles, waveform); }

// The channels of a frame go through their steps side by side: as many as V has lanes.
template <class V> void TDCDMOChorus::ProcessFramesOf(float* samples, int32_t frames) {
    constexpr int kChannels = kLaneCount<V>;
    const TChorusParameters& parameters = AllParameters();
    const int32_t sampleRate = SampleRate();
    const double wet = parameters.WetDryMix / 100.0;
    const double feedback = parameters.Feedback / 100.0;
    const double framesPerMs = sampleRate / 1000.0;
    const double swing = parameters.Depth / 100.0 * kSwingMs * framesPerMs;
    const double base = parameters.Delay * framesPerMs;
    const double step = parameters.Frequency / sampleRate;
    const double offsets[2] = {0, (parameters.Phase - 2) * 0.25};
    const V offset = LanesAt<V>(offsets);
    const int32_t waveform = parameters.Waveform;
    const auto length = int32_t(lines_[0].size());
    float* lines[2] = {lines_[0].data(), lines_[1].data()};
    const TSineTable& table = SineTable();
    double phase = phase_;
    int32_t writePosition = writePosition_;
    for (int32_t f = 0; f < frames; ++f) {
        float* frame = samples + size_t(f) * kChannels;
        const V lfo = OscillatorOf<V>(table, phase + offset, waveform);
        // At least one frame back, so the read never meets the write.
        const V delay = ClampBelow(base + swing * (lfo + 1) / 2);
        const V read = WrapBelowZero(writePosition - delay, double(length));
        const auto whole = WholeParts(read);
        const V fraction = read - Truncated(read);
        std::array<float, kChannels> here, next;
        for (int c = 0; c < kChannels; ++c) {
            const int32_t at = whole[size_t(c)];
            here[size_t(c)] = lines[c][at];
            next[size_t(c)] = lines[c][at + 1 >= length ? 0 : at + 1];
        }
        const V delayed = Widened<V>(here) * (1 - fraction) + Widened<V>(next) * fraction;
        const V sample = LoadSamples<V>(frame);
        const auto fed = Narrowed(sample + delayed * feedback);
        const auto mixed = Narrowed(sample * (1 - wet) + delayed * wet);
        for (int c = 0; c < kChannels; ++c) {
            lines[c][writePosition] = fed[size_t(c)];
            frame[c] = mixed[size_t(c)];
        }
        writePosition = writePosition + 1 >= length ? 0 : writePosition + 1;
        phase += step;
        if (phase >= 1)
            phase -= 1;
    }
    phase_ = phase;
    writePosition_ = writePosition;
}

void TDCDMOChorus::ProcessFrames(float* samples, int32_t frames) {
    if (Channels() == 2)
        ProcessFramesOf<TLanes2>(samples, frames);
    else
        ProcessFramesOf<double>(samples, frames);
}

} // namespace tq
