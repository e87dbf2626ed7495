#include "engine/effects/PlugInSamples.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tq {
namespace {

constexpr float kFullScale = 32768.0f;

inline float ToFloat(int16_t sample) { return sample * (1.0f / kFullScale); }

// Branch-free so that the loops vectorise. Scaling by a power of two is exact in float,
// and so is the fraction left after truncating a value below 2^15, so the rounding is that
// of lround on the exact value.
inline int16_t ToSample(float value) {
    const bool finite = std::fabs(value) <= std::numeric_limits<float>::max();
    const float scaled = std::clamp((finite ? value : 0.0f) * kFullScale, -32767.0f, 32767.0f);
    const auto whole = static_cast<int32_t>(scaled);
    const float rest = scaled - static_cast<float>(whole);
    return static_cast<int16_t>(whole + (rest >= 0.5f) - (rest <= -0.5f));
}

} // namespace

// Both channels in one pass: the interleaved layout then vectorises without gathers. Both
// directions have an AVX2 build where the processor has it (the same operations).
__attribute__((target_clones("avx2", "default"))) void SamplesToFloats(const int16_t* samples, int channels, float* const* values, size_t count) {
    float* left = values[0];
    if (channels == 1) {
        for (size_t i = 0; i < count; ++i)
            left[i] = ToFloat(samples[i]);
        return;
    }
    float* right = values[1];
    for (size_t i = 0; i < count; ++i) {
        left[i] = ToFloat(samples[2 * i]);
        right[i] = ToFloat(samples[2 * i + 1]);
    }
}

__attribute__((target_clones("avx2", "default"))) void FloatsToSamples(const float* const* values, int outputs, int16_t* samples, int channels, size_t count) {
    if (channels == 2 && outputs >= 2) {
        const float* left = values[0];
        const float* right = values[1];
        for (size_t i = 0; i < count; ++i) {
            samples[2 * i] = ToSample(left[i]);
            samples[2 * i + 1] = ToSample(right[i]);
        }
        return;
    }
    if (outputs < 1)
        return;
    const float* first = values[0];
    for (size_t i = 0; i < count; ++i)
        samples[i * static_cast<size_t>(channels)] = ToSample(first[i]);
}

} // namespace tq
