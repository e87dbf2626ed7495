/*
 * Tests the noise generator by its spectrum, its amplitude, its seeding and its undo and redo. The
 * spectrum test cuts the generated samples into half-overlapping 4096-frame Hann windows and sums
 * each window's bin powers from the local Transform. OctaveLevel then turns a range of those bins
 * into one dB figure, and each octave is compared with the one below it against the kind's slope.
 */
#include "GeneratorFixture.h"
#include "engine/tools/GeneratorCommands.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>

namespace tq::test {
namespace {

// Must equal the document's rate, 44100 by default in TGeneratorDocument, because OctaveLevel
// turns hertz into bins with it.
constexpr int kRate = 44100;
// Must be a power of two for Transform; one bin is 44100 / 4096 ≈ 10.77 Hz wide.
constexpr size_t kWindow = 4096;

// In-place radix-2 transform.
void Transform(std::vector<std::complex<double>>& x) {
    // Bit-reversal reordering: j holds i with its bits reversed, stepped by adding one from the
    // top bit down. For n = 8 this gives i = 1 → j = 4 and i = 3 → j = 6.
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swapping only when i < j moves each pair once; a second swap would undo the first.
        if (i < j)
            std::swap(x[i], x[j]);
    }
    // Butterfly stages double in length up to n; the negative angle makes this the forward
    // transform.
    for (size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> turn =
            std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(length));
        for (size_t start = 0; start < n; start += length) {
            std::complex<double> w = 1;
            // w takes the values e^(−2πik/length), one per k, by repeated multiplication by turn.
            for (size_t k = 0; k < length / 2; ++k, w *= turn) {
                const auto even = x[start + k];
                const auto odd = x[start + k + length / 2] * w;
                x[start + k] = even + odd;
                x[start + k + length / 2] = even - odd;
            }
        }
    }
}

// Power spectral density averaged over Hann windows (Welch), per bin.
std::vector<double> Spectrum(const std::vector<int16_t>& values) {
    // Only the lower half of the bins is kept, since a real input's upper half mirrors it.
    std::vector<double> power(kWindow / 2, 0);
    // Windows advance by half a window, and a tail shorter than a window is dropped. Six seconds
    // (264600 frames) give 128 windows.
    for (size_t start = 0; start + kWindow <= values.size(); start += kWindow / 2) {
        std::vector<std::complex<double>> x(kWindow);
        for (size_t i = 0; i < kWindow; ++i)
            x[i] = values[start + i] *
                   (0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / kWindow));
        // The powers are summed, not divided by the window count; that would shift every octave by
        // the same dB, which cancels in the differences the test takes.
        Transform(x);
        for (size_t bin = 0; bin < kWindow / 2; ++bin)
            power[bin] += std::norm(x[bin]);
    }
    return power;
}

// Mean density of the octave [low, 2·low) in dB.
double OctaveLevel(const std::vector<double>& power, double low) {
    // Hertz to bin, truncated. For low = 250 the bins are 23 to 45 (250·4096/44100 = 23.2,
    // 500·4096/44100 = 46.4). For low = 4000 they end below bin 743, still within the 2048 kept
    // bins.
    const auto first = static_cast<size_t>(low * kWindow / kRate);
    const auto last = static_cast<size_t>(2 * low * kWindow / kRate);
    double sum = 0;
    for (size_t bin = first; bin < last; ++bin)
        sum += power[bin];
    // The mean over the octave's bins; last must exceed first, which holds for each octave the
    // test uses.
    return 10 * std::log10(sum / static_cast<double>(last - first));
}

struct TNoiseCase {
    const char* name;
    int kind;
    double slope; // dB per octave
};

// Each case below runs once through this fixture.
class NoiseSpectrum : public testing::TestWithParam<TNoiseCase> {};

// Six seconds of noise of a fixed seed: each octave from 250 Hz to 8 kHz lies the kind's
// slope below the one before, within 1 dB, and no sample leaves the range.
TEST_P(NoiseSpectrum, FallsByTheKindsSlopePerOctave) {
    const TNoiseCase& c = GetParam();
    TGeneratorDocument doc(0, false);
    // The document starts empty, so its values are the noise alone.
    ASSERT_TRUE(NoiseCommand(doc.State(), {c.kind, 6, 1.0f, 1234}));
    const auto values = doc.Values();
    ASSERT_EQ(values.size(), 6u * kRate);
    // The lower bound is −32767, so the test also fails on −32768.
    EXPECT_GE(*std::min_element(values.begin(), values.end()), -32767);
    const auto power = Spectrum(values);
    // low takes 250, 500, 1000 and 2000, so the compared octaves reach up to 8 kHz.
    for (double low = 250; low <= 2000; low *= 2)
        EXPECT_NEAR(OctaveLevel(power, 2 * low) - OctaveLevel(power, low), c.slope, 1.0)
            << "octave above " << low;
}

INSTANTIATE_TEST_SUITE_P(Kinds, NoiseSpectrum,
                         testing::Values(TNoiseCase{"White", 0, 0}, TNoiseCase{"Pink", 1, -3},
                                         TNoiseCase{"Brownian", 2, -6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Noise, AmplitudeScalesAndTheSameSeedRepeats) {
    TGeneratorDocument quiet(0, false);
    TGeneratorDocument again(0, false);
    // Amplitude 0.1 bounds the values by 0.1·32767 ≈ 3277; the same seed 7 must repeat exactly.
    ASSERT_TRUE(NoiseCommand(quiet.State(), {0, 1, 0.1f, 7}));
    ASSERT_TRUE(NoiseCommand(again.State(), {0, 1, 0.1f, 7}));
    const auto values = quiet.Values();
    EXPECT_EQ(values, again.Values());
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    EXPECT_GE(*low, -3277);
    EXPECT_LE(*high, 3277);
    // A spread over 6000 shows that the noise fills most of the allowed range rather than staying
    // small.
    EXPECT_GT(*high - *low, 6000);
}

// A redone noise is new noise of the same length; undo removes exactly the block.
TEST(Noise, RedoMakesNewNoiseOfTheSameLength) {
    TGeneratorDocument doc(100, true);
    doc.State().SetCursor(50);
    const auto before = doc.Values();
    // No seed is given, so the test expects the redo to produce different values.
    ASSERT_TRUE(NoiseCommand(doc.State(), {2, 0.5f, 0.5f, std::nullopt}));
    const auto first = doc.Values();
    ASSERT_TRUE(doc.State().Undo());
    EXPECT_EQ(doc.Values(), before);
    ASSERT_TRUE(doc.State().Redo());
    const auto second = doc.Values();
    ASSERT_EQ(second.size(), first.size());
    EXPECT_NE(second, first);
    ASSERT_TRUE(doc.State().Undo());
    EXPECT_EQ(doc.Values(), before);
}

} // namespace
} // namespace tq::test
