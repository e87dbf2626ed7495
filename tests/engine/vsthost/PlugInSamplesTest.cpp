/*
 * Checks FloatsToSamples and SamplesToFloats, the conversions between a plug-in's float channels
 * and interleaved 16-bit samples. The first test compares every written sample with Expected, a
 * plain reference, for 300,000 values in four channel and output layouts, and checks that channels
 * without an output are left alone. The second sends every possible 16-bit value to floats and
 * back in mono and stereo.
 */
#include "engine/effects/PlugInSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace tq::test {
namespace {

// What a plug-in's float must become, computed the slow and obvious way.
int16_t Expected(float value) {
    // NaN and infinities become silence. Otherwise the value is scaled by 32768, clamped to ±40000
    // so lround gets a value it can return, rounded half away from zero and clipped to ±32767;
    // e.g. 1.5/32768 gives 1.5, rounded to 2, and -1.0 gives -32768, clipped to -32767.
    if (!std::isfinite(value))
        return 0;
    return static_cast<int16_t>(std::clamp<double>(std::lround(std::clamp(value * 32768.0, -40000.0, 40000.0)), -32767, 32767));
}

float FromBits(uint32_t bits) {
    float value;
    // Copying the bits through memcpy makes any 32-bit pattern a float, NaNs included, without
    // breaking aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Edge values of the rounding and clipping, and random bit patterns (every exponent,
// the non-numbers among them), through the mono, stereo and one-output layouts.
std::vector<float> Values() {
    const float inf = std::numeric_limits<float>::infinity();
    // The first values sit on the rounding edges: 0.5/32768 scales to 0.5 and rounds to 1, the
    // next float below it rounds to 0, 32766.5/32768 rounds up to 32767 and -32767.5/32768 rounds
    // to -32768 and then clips.
    std::vector<float> values = {0.0f, -0.0f, 0.5f / 32768, -0.5f / 32768, std::nextafter(0.5f, 0.0f) / 32768,
                                 1.5f / 32768, -2.5f / 32768, 32766.5f / 32768, -32767.5f / 32768, 1.0f, -1.0f,
                                 std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
                                 inf, -inf, std::numeric_limits<float>::quiet_NaN(), 1e-30f, -3.0f};
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937 random(7);
    while (values.size() < 200'000)
        values.push_back(FromBits(static_cast<uint32_t>(random())));
    for (int i = 0; i < 100'000; ++i) // the range that matters: around full scale
        values.push_back(std::uniform_real_distribution<float>(-1.01f, 1.01f)(random));
    return values;
}

TEST(PlugInSamples, FloatsComeBackRoundedHalfAwayClippedAndNonNumbersSilent) {
    const std::vector<float> values = Values();
    const size_t n = values.size();
    // The second channel reads the values backwards, so both channels of a frame usually hold
    // different values.
    std::vector<float> reversed(values.rbegin(), values.rend());
    const float* both[2] = {values.data(), reversed.data()};
    struct TCase {
        int Channels;
        int Outputs;
    };
    // In {2, 1} the second channel has no output and must keep its 1234 prefill, and in {1, 2} the
    // second output is ignored.
    for (const TCase& c : {TCase{1, 1}, TCase{2, 2}, TCase{2, 1}, TCase{1, 2}}) {
        std::vector<int16_t> samples(n * static_cast<size_t>(c.Channels), int16_t{1234});
        FloatsToSamples(both, c.Outputs, samples.data(), c.Channels, n);
        for (size_t i = 0; i < n; ++i)
            for (int channel = 0; channel < c.Channels; ++channel) {
                const int16_t expected = channel < c.Outputs ? Expected(both[channel][i]) : int16_t{1234};
                ASSERT_EQ(samples[i * static_cast<size_t>(c.Channels) + static_cast<size_t>(channel)], expected)
                    << "value " << both[channel][i] << ", " << c.Channels << " channels, " << c.Outputs << " outputs";
            }
    }
}

TEST(PlugInSamples, EverySampleGoesOutAndBackUnchangedButTheLowestClips) {
    // Frame v holds v - 32768 on the left and its mirror 32767 - v on the right, so each channel
    // covers every 16-bit value.
    std::vector<int16_t> samples(2 * 65536);
    for (int v = 0; v < 65536; ++v) {
        samples[2 * static_cast<size_t>(v)] = static_cast<int16_t>(v - 32768);
        samples[2 * static_cast<size_t>(v) + 1] = static_cast<int16_t>(32767 - v);
    }
    for (int channels : {1, 2}) {
        const size_t frames = samples.size() / static_cast<size_t>(channels);
        std::vector<float> left(frames), right(frames);
        float* values[2] = {left.data(), right.data()};
        SamplesToFloats(samples.data(), channels, values, frames);
        // The lowest sample -32768 becomes exactly -1.0, so samples are scaled by 1/32768 on the
        // way in.
        EXPECT_EQ(left[0], -1.0f) << channels;
        std::vector<int16_t> back(samples.size());
        FloatsToSamples(values, channels, back.data(), channels, frames);
        for (size_t i = 0; i < samples.size(); ++i)
            ASSERT_EQ(back[i], std::max<int16_t>(samples[i], -32767)) << i << ", " << channels << " channels";
    }
}

} // namespace
} // namespace tq::test
