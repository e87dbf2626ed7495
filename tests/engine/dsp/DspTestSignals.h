/*
 * Builds repeatable 16-bit test signals and moves them between sample vectors and the byte buffers
 * that effects process in place. It also converts them to other sample layouts and measures the
 * peak of one channel.
 */
#pragma once

#include "engine/dsp/SampleLayout.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

namespace tq::test {

// Interleaved 16-bit frames: a sine per channel at slightly different frequencies plus
// deterministic noise, so every channel and every sample differs.
inline std::vector<int16_t> MusicLike(int frames, int channels, double amplitude = 12000, int rate = 44100) {
    std::vector<int16_t> values(size_t(frames) * channels);
    // A fixed seed and a linear congruential step give the same noise on every run. Because seed
    // >> 8 is below 2^24, the noise lies in -2000..1999.
    uint32_t seed = 12345;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            seed = seed * 1664525u + 1013904223u;
            const double noise = (int32_t(seed >> 8) % 4000) - 2000;
            // Channel c carries 220 + 110c Hz, so channel 0 is at 220 Hz and channel 1 at 330 Hz.
            const double tone = amplitude * std::sin(2 * std::numbers::pi * (220.0 + 110 * c) * f / rate);
            values[size_t(f) * channels + c] = int16_t(std::lrint(tone + noise));
        }
    return values;
}

inline std::vector<int16_t> Sine(int frames, double hertz, double amplitude, int rate = 44100) {
    std::vector<int16_t> values(static_cast<size_t>(frames));
    for (int f = 0; f < frames; ++f)
        values[size_t(f)] = int16_t(std::lrint(amplitude * std::sin(2 * std::numbers::pi * hertz * f / rate)));
    return values;
}

inline std::vector<uint8_t> Bytes(const std::vector<int16_t>& values) {
    std::vector<uint8_t> bytes(values.size() * 2);
    // The guard means memcpy is never called with the data pointer of an empty vector.
    if (!values.empty())
        std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// An odd size drops its last byte, because size / 2 rounds down.
inline std::vector<int16_t> Values(const std::vector<uint8_t>& bytes, size_t size) {
    std::vector<int16_t> values(size / 2);
    if (!values.empty())
        std::memcpy(values.data(), bytes.data(), values.size() * 2);
    return values;
}

inline std::vector<int16_t> Values(const std::vector<uint8_t>& bytes) { return Values(bytes, bytes.size()); }

inline std::vector<float> Floats(const std::vector<uint8_t>& bytes) {
    std::vector<float> values(bytes.size() / 4);
    std::memcpy(values.data(), bytes.data(), values.size() * 4);
    return values;
}

inline std::vector<uint8_t> FloatBytes(const std::vector<float>& values) {
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// Peak amplitude of one channel from frame `from` on.
inline double Peak(const std::vector<int16_t>& values, int channels = 1, int channel = 0, size_t from = 0) {
    double peak = 0;
    // Starts at sample `channel` of frame `from` and steps one frame at a time; for example, from
    // 2 with 2 channels and channel 1 reads indices 5, 7, 9, and so on.
    for (size_t i = from * channels + channel; i < values.size(); i += channels)
        peak = std::max(peak, std::fabs(double(values[i])));
    return peak;
}

// The same 16-bit values written in another layout, scaled to that layout's own range.
inline std::vector<uint8_t> InLayout(const std::vector<int16_t>& values, int bits, bool isFloat) {
    const int bytes = bits / 8;
    std::vector<uint8_t> out(values.size() * bytes);
    for (size_t i = 0; i < values.size(); ++i) {
        uint8_t* p = out.data() + i * bytes;
        // Float divides the value by 32768. 8-bit shifts the top byte to unsigned, so -32768
        // becomes 0 and 32767 becomes 255. 24 and 32 bits put the value in the top bits over fixed
        // low bits, so 100 becomes 25677 in 24 bits.
        const int v = values[i];
        if (isFloat)
            WriteFloat(p, float(v / 32768.0));
        else if (bits == 8)
            p[0] = uint8_t((v >> 8) + 128);
        else if (bits == 16)
            Write16(p, int16_t(v));
        else if (bits == 24)
            Write24(p, v * 256 + 77);
        else
            Write32(p, v * 65536 + 1234);
    }
    return out;
}

} // namespace tq::test
