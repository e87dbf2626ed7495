/*
 * Checks the FFT against its definition and against round trips, and checks window weights at
 * known points. Also covers the equalizer's bands, delay, block timing and per-channel response,
 * and the pitch scaler's lag, frequency doubling and oversampling changes. The FFT buffer holds
 * interleaved real and imaginary floats, so value k lives at indices 2k and 2k + 1.
 */
#include "DspTestSignals.h"

#include "engine/dsp/DCFFT.h"
#include "engine/dsp/Equalizer.h"
#include "engine/dsp/PitchScale.h"
#include "engine/dsp/WindowFunction.h"

#include <gtest/gtest.h>

#include <complex>

namespace tq {
namespace {

constexpr int kRate = 44100;

TEST(DCFFT, ImpulseGivesOnesAndComesBack) {
    TDCFFT fft;
    fft.SetFFTSize(TDCFFTSize::fts64);
    fft.Buffer()[0] = 1;
    // A unit impulse at index 0 transforms to 1 + 0i in every bin. The inverse then restores the
    // impulse, so the inverse applies the 1/N scale.
    fft.Forward();
    for (int k = 0; k < 64; ++k) {
        EXPECT_FLOAT_EQ(fft.Buffer()[2 * k], 1.0f);
        EXPECT_FLOAT_EQ(fft.Buffer()[2 * k + 1], 0.0f);
    }
    fft.Inverse();
    EXPECT_NEAR(fft.Buffer()[0], 1.0f, 1e-6);
    for (int n = 1; n < 64; ++n)
        EXPECT_NEAR(fft.Buffer()[2 * n], 0.0f, 1e-6);
}

TEST(DCFFT, ForwardUsesThePositiveExponent) {
    TDCFFT fft;
    fft.SetFFTSize(TDCFFTSize::fts4);
    EXPECT_EQ(fft.FFTSizeInt(), 4);
    fft.Buffer()[2] = 1; // x[1] = 1
    fft.Forward();
    // With the exponent +2πi·n·k/N, x[1] = 1 gives X[1] = e^(iπ/2) = i; a negative exponent would
    // give -i.
    EXPECT_NEAR(fft.Buffer()[2], 0.0f, 1e-7); // X[1] = +i
    EXPECT_NEAR(fft.Buffer()[3], 1.0f, 1e-7);
}

TEST(DCFFT, MatchesTheDefinitionInNaturalOrder) {
    constexpr int n = 32;
    TDCFFT fft;
    fft.SetFFTSize(TDCFFTSize::fts32);
    std::vector<std::complex<double>> x(n);
    for (int i = 0; i < n; ++i) {
        x[size_t(i)] = {std::sin(i * 0.7) + 0.1 * i, std::cos(i * 1.3)};
        fft.Buffer()[2 * i] = float(x[size_t(i)].real());
        fft.Buffer()[2 * i + 1] = float(x[size_t(i)].imag());
    }
    fft.Forward();
    for (int k = 0; k < n; ++k) {
        std::complex<double> sum;
        for (int i = 0; i < n; ++i)
            sum += x[size_t(i)] * std::polar(1.0, 2 * std::numbers::pi * i * k / n);
        EXPECT_NEAR(fft.Buffer()[2 * k], sum.real(), 1e-4) << k;
        EXPECT_NEAR(fft.Buffer()[2 * k + 1], sum.imag(), 1e-4) << k;
    }
}

// The equalizer multiplies spectra in bit-reversed order and relies on this.
TEST(DCFFT, ForwardThenInverseIsIdentityWithoutReordering) {
    for (int v = 0; v <= int(TDCFFTSize::fts8192); ++v) {
        TDCFFT fft;
        fft.SetFFTSize(TDCFFTSize(v));
        // Without reordering, the forward output stays in bit-reversed order, and the round trip
        // holds only if the inverse takes that order as input.
        fft.SetReOrder(false);
        const int n = fft.FFTSizeInt();
        std::vector<float> original(size_t(2 * n));
        for (int i = 0; i < 2 * n; ++i)
            original[size_t(i)] = fft.Buffer()[i] = float(std::sin(i * 0.37));
        fft.Forward();
        fft.Inverse();
        for (int i = 0; i < 2 * n; ++i)
            ASSERT_NEAR(fft.Buffer()[i], original[size_t(i)], 1e-4) << "N " << n << " at " << i;
    }
}

TEST(WindowFunction, ShapesAtKnownPoints) {
    // Weight takes an index, a size, a window kind and a scale. Kinds 0 and 7 return the scale.
    // Kind 1 is 0 at the start and 1 at the middle. Kind 2 with size 9 peaks at index 4 and is 0
    // at index 8.
    EXPECT_DOUBLE_EQ(Weight(5, 16, 0, 3.0), 3.0);
    EXPECT_NEAR(Weight(0, 16, 1, 1.0), 0.0, 1e-12);
    EXPECT_NEAR(Weight(8, 16, 1, 1.0), 1.0, 1e-12);
    EXPECT_NEAR(Weight(4, 9, 2, 1.0), 1.0, 1e-12);
    EXPECT_NEAR(Weight(8, 9, 2, 1.0), 0.0, 1e-12);
    EXPECT_NEAR(Weight(0, 16, 3, 1.0), 0.08, 1e-12);
    EXPECT_NEAR(Weight(8, 16, 4, 1.0), 1.0, 1e-12);
    EXPECT_NEAR(Weight(0, 16, 5, 1.0), 0.0, 1e-12);
    // Kind 6 is evaluated half a sample in, at (0 + 0.5)/16, and multiplied by the scale of 2.
    EXPECT_NEAR(Weight(0, 16, 6, 2.0), 2 * (0.35875 - 0.48829 * std::cos(2 * std::numbers::pi * 0.5 / 16) +
                                             0.14128 * std::cos(4 * std::numbers::pi * 0.5 / 16) -
                                             0.01168 * std::cos(6 * std::numbers::pi * 0.5 / 16)),
                1e-12);
    EXPECT_DOUBLE_EQ(Weight(3, 16, 7, 2.5), 2.5);
}

TEST(Equalizer, BandReadsBackWhatWasSet) {
    TDCEqualizer eq;
    eq.SetBand(0, 100, -20);
    EXPECT_EQ(eq.Band(0, 100), -20);
    // Channel 3 and bin 8191 are in range and read 0 by default. The set on channel 10 is dropped,
    // and bin 8192 reads 0.
    EXPECT_EQ(eq.Band(3, 8191), 0);
    eq.SetBand(10, 0, 50);
    EXPECT_EQ(eq.Band(10, 0), 0);
    EXPECT_EQ(eq.Band(0, 8192), 0);
}

// At 0 dB a tone passes at its level, N/8 frames late (128 at the default 1024 points).
TEST(Equalizer, FlatResponseDelaysByAnEighthOfTheSize) {
    TDCEqualizer eq;
    eq.SetEnabled(true);
    const auto values = test::Sine(8192, 1000, 10000);
    auto bytes = test::Bytes(values);
    eq.Process(bytes.data(), int32_t(bytes.size()), 16, 1, false);
    const auto out = test::Values(bytes);
    // The first 1024 frames are skipped. After them, each output frame matches the input from 128
    // frames earlier to within 150.
    for (size_t i = 1024; i < out.size(); ++i)
        ASSERT_NEAR(out[i], values[i - 128], 150) << i;
}

TEST(Equalizer, ABandChangeTakesEffectAtTheNextBlock) {
    TDCEqualizer eq;
    eq.SetEnabled(true);
    auto first = test::Bytes(test::Sine(8192, 1000, 10000));
    eq.Process(first.data(), int32_t(first.size()), 16, 1, false);
    EXPECT_GT(test::Peak(test::Values(first), 1, 0, 4096), 9900);
    // Setting all 1024 bins to -100 brings a 10000 peak down to about 1000. This is checked only
    // from frame 4096 of the second block onward.
    for (int bin = 0; bin < 1024; ++bin)
        eq.SetBand(0, bin, -100);
    auto second = test::Bytes(test::Sine(8192, 1000, 10000));
    eq.Process(second.data(), int32_t(second.size()), 16, 1, false);
    EXPECT_NEAR(test::Peak(test::Values(second), 1, 0, 4096), 1000, 30);
}

TEST(Equalizer, SeperateGivesEachChannelItsOwnResponse) {
    TDCEqualizer eq;
    eq.SetEnabled(true);
    eq.SetSeperate(true);
    // Only channel 1 is cut, so with separate responses channel 0 keeps its full level.
    for (int bin = 0; bin < 1024; ++bin)
        eq.SetBand(1, bin, -100);
    std::vector<int16_t> stereo(2 * 8192);
    const auto sine = test::Sine(8192, 1000, 10000);
    for (size_t f = 0; f < sine.size(); ++f)
        stereo[2 * f] = stereo[2 * f + 1] = sine[f];
    auto bytes = test::Bytes(stereo);
    eq.Process(bytes.data(), int32_t(bytes.size()), 16, 2, false);
    const auto out = test::Values(bytes);
    EXPECT_GT(test::Peak(out, 2, 0, 4096), 9900);
    EXPECT_NEAR(test::Peak(out, 2, 1, 4096), 1000, 30);
}

int ZeroCrossings(const std::vector<int16_t>& values, size_t from) {
    int crossings = 0;
    for (size_t i = from + 1; i < values.size(); ++i)
        crossings += (values[i - 1] < 0) != (values[i] < 0);
    return crossings;
}

TEST(PitchScale, OutputLagsAndStartsSilent) {
    TDCPitchScale scale;
    scale.SetEnabled(true);
    scale.SetFFTSize(TDCFFTSize::fts2048);
    auto bytes = test::Bytes(test::Sine(8192, 1000, 10000));
    scale.Process(bytes.data(), int32_t(bytes.size()), kRate, 16, 1, false);
    const auto out = test::Values(bytes);
    // The first 256 frames come out as zeros before any processed audio reaches the output.
    for (size_t i = 0; i < 256; ++i)
        ASSERT_EQ(out[i], 0) << i;
    // Unity pitch: after the lag of 2048 - 256 frames, the sine comes back.
    EXPECT_GT(test::Peak(out, 1, 0, 4096), 7000);
    EXPECT_NEAR(ZeroCrossings(out, 4096), ZeroCrossings(test::Sine(8192, 1000, 10000), 4096), 2);
}

TEST(PitchScale, FactorTwoDoublesTheFrequencyAtTheSameLength) {
    TDCPitchScale scale;
    scale.SetEnabled(true);
    scale.SetFFTSize(TDCFFTSize::fts2048);
    // Pitch 2000 stands for a factor of two, as the doubled crossing count shows.
    scale.SetPitch(0, 2000);
    auto bytes = test::Bytes(test::Sine(kRate, 1000, 10000));
    const size_t size = bytes.size();
    scale.Process(bytes.data(), int32_t(bytes.size()), kRate, 16, 1, false);
    EXPECT_EQ(bytes.size(), size);
    const int crossings = ZeroCrossings(test::Values(bytes), kRate / 2);
    // A 1000 Hz sine crosses zero about 1000 times in half a second; at double the frequency it
    // crosses about 2000 times.
    EXPECT_NEAR(crossings, 2000, 40); // 2 kHz over half a second
}

// A channel that ran with a short latency kept its queue position when a larger
// Oversampling lengthened the latency, and then read before its output queue.
TEST(PitchScale, RaisingOversamplingBetweenBlocksStaysInsideTheQueues) {
    TDCPitchScale scale;
    scale.SetEnabled(true);
    scale.SetOversampling(0, 2);
    const auto input = test::Sine(6000, 440, 10000);
    auto first = test::Bytes(input);
    scale.Process(first.data(), int32_t(first.size()), kRate, 16, 1, false);
    scale.SetOversampling(0, 8);
    auto second = test::Bytes(input);
    // The second block must stay bounded near the input level and still carry signal from frame
    // 2000 onward.
    scale.Process(second.data(), int32_t(second.size()), kRate, 16, 1, false);
    EXPECT_LT(test::Peak(test::Values(second)), 20000);
    EXPECT_GT(test::Peak(test::Values(second), 1, 0, 2000), 5000);
}

} // namespace
} // namespace tq
