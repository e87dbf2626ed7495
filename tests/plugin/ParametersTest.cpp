/*
 * Checks the helpers behind parameter texts and the filter type. FloatText is expected to cut its
 * text to eight characters, and ParameterDisplay maps 0-to-1 values to unit values or mode names.
 * Gain evaluates a filter's magnitude response from its coefficients, and the filter tests compare
 * it with expected gains at chosen frequencies.
 */
#include "plugin/dsp/Filter.h"
#include "plugin/dsp/FloatText.h"
#include "plugin/dsp/Parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace fathomix {
namespace {

// Texts are cut to eight characters, so 0.000001 keeps only "9.999999". From 10000000 upward, and
// from -1000000 downward, the result is "  Huge! ".
TEST(FloatTextTest, GeneralFormatCutToEightCharacters) {
    const struct {
        float Value;
        const char* Text;
    } cases[] = {
        {11.2f, "11.19999"},  {100.0f, "100"},       {0.0f, "0.000000"},   {0.25f, "0.25"},
        {5.0f, "5"},          {-2.5f, "-2.5"},       {1234567.0f, "1234567"}, {9999999.0f, "9999999"},
        {10000000.0f, "  Huge! "}, {-1000000.0f, "  Huge! "}, {-999999.0f, "-999999"},
        {0.1f, "0.100000"},   {0.000001f, "9.999999"}, {NAN, "NAN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatText(c.Value), c.Text) << c.Value;
}

// Names are padded to eleven characters and labels are eight spaces; indices outside 0 to 8 give
// empty texts.
TEST(ParametersTest, NamesAndLabelsArePadded) {
    const char* names[] = {"Bass Mode? ", "Cutoff     ", "Delay      ", "Width      ", "Rate       ",
                           "Feedback   ", "Stereo Mode", "Anti-alias?", "Mix        "};
    for (int index = 0; index < kParameterCount; ++index) {
        EXPECT_EQ(ParameterName(index), names[index]);
        EXPECT_EQ(ParameterLabel(index), "        ");
    }
    for (int index : {-1, 9}) {
        EXPECT_EQ(ParameterName(index), "");
        EXPECT_EQ(ParameterLabel(index), "");
        EXPECT_EQ(ParameterDisplay(index, 0.5f), "");
    }
}

// The cases put Cutoff at 50, 100, 200 and 800 for 0, 0.25, 0.5 and 1, doubling per quarter.
// Stereo Mode shows Mono at 0.16, Stereo at 0.34, Dual at 0.5 and 0.6, and Haas at 1.0 and above.
// Bass Mode reads No at 0.5.
TEST(ParametersTest, Displays) {
    const struct {
        int Index;
        float Value;
        const char* Text;
    } cases[] = {
        {kBassMode, 1.0f, "Yes     "}, {kBassMode, 0.5f, "No      "}, {kCutoff, 0.25f, "100"},
        {kCutoff, 0.0f, "50"},         {kCutoff, 1.0f, "800"},       {kCutoff, 0.5f, "200"},
        {kDelay, 0.56f, "11.19999"},   {kDelay, 1.0f, "20"},         {kWidth, 0.5f, "5"},
        {kRate, 0.25f, "2.5"},         {kFeedback, 0.25f, "0.25"},   {kStereoMode, 0.6f, "Dual    "},
        {kStereoMode, 0.5f, "Dual    "}, {kStereoMode, 0.16f, "Mono    "}, {kStereoMode, 0.34f, "Stereo  "},
        {kStereoMode, 1.0f, "Haas    "}, {kStereoMode, 1.2f, "Haas    "}, {kAntiAlias, 0.0f, "No      "},
        {kAntiAlias, 1.0f, "Yes     "}, {kMix, 1.0f, "1"},            {kMix, 0.0f, "0.000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParameterDisplay(c.Index, c.Value), c.Text) << c.Index << " " << c.Value;
}

// The filter's response at one frequency, from its coefficients.
double Gain(const tFilter& filter, double frequency, double rate, bool lowOrHighPass) {
    // z1 is e^(-jω) with ω = 2π·frequency/rate, so 22050 at 44100 gives ω = π, the Nyquist
    // frequency.
    const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * frequency / rate);
    // For low- and high-pass, the z^-2 coefficient is taken from B0 instead of B2.
    const double b2 = lowOrHighPass ? filter.B0() : filter.B2();
    const auto numerator = double(filter.B0()) + double(filter.B1()) * z1 + b2 * z1 * z1;
    const auto denominator = 1.0 + double(filter.A1()) * z1 + double(filter.A2()) * z1 * z1;
    return std::abs(numerator / denominator);
}

TEST(FilterTest, ResponsesOfEachType) {
    // A 0.5 dB gain gives about 1.059, and the 6 dB boost gives about 1.995. Each case is checked
    // within 2e-3.
    const double passGain = std::pow(10.0, 0.5 / 20);
    const double boost = std::pow(10.0, 6.0 / 20);
    const struct {
        uint8_t Type;
        float GainDb;
        double Frequency;
        double Expected;
    } cases[] = {
        {tFilter::kLowPass, 0.5f, 0.0, passGain},   {tFilter::kLowPass, 0.5f, 22049.0, 0.0},
        {tFilter::kHighPass, 0.5f, 22050.0, passGain}, {tFilter::kHighPass, 0.5f, 0.0, 0.0},
        {tFilter::kBandPass, 0.0f, 1000.0, 1.0},   {tFilter::kNotch, 0.0f, 1000.0, 0.0},
        {tFilter::kLowShelf, 6.0f, 0.0, boost},    {tFilter::kLowShelf, 6.0f, 22050.0, 1.0},
        {tFilter::kHighShelf, 6.0f, 22050.0, boost}, {tFilter::kHighShelf, 6.0f, 0.0, 1.0},
        {tFilter::kPeaking, 6.0f, 1000.0, boost},  {tFilter::kPeaking, 6.0f, 0.0, 1.0},
    };
    for (const auto& c : cases) {
        tFilter filter;
        filter.Setup(44100, c.Type, 1000.0f, 0.7071f, c.GainDb);
        const bool lowOrHigh = c.Type == tFilter::kLowPass || c.Type == tFilter::kHighPass;
        EXPECT_NEAR(Gain(filter, c.Frequency, 44100, lowOrHigh), c.Expected, 2e-3)
            << int(c.Type) << " at " << c.Frequency;
    }
}

TEST(FilterTest, GainOnlyAndUnknownTypes) {
    tFilter gain;
    gain.Setup(44100, tFilter::kGain, 100.0f, 0.5f, 6.0f);
    // kGain only scales its input: 0.5 times 10^(6/20) gives about 0.998.
    EXPECT_NEAR(gain.Process(0.5f), 0.5 * std::pow(10.0, 6.0 / 20), 1e-6);
    tFilter unknown;
    // Type 8 matches none of the types tested above, and its output is zero.
    unknown.Setup(44100, 8, 100.0f, 0.5f, 6.0f);
    EXPECT_EQ(unknown.Process(0.5f), 0.0f);
}

TEST(FilterTest, UnchangedSetupKeepsMemoryAndCoefficients) {
    tFilter once, twice;
    once.Setup(44100, tFilter::kLowPass, 100.0f, 0.5f, 0.5f);
    twice.Setup(44100, tFilter::kLowPass, 100.0f, 0.5f, 0.5f);
    for (int n = 0; n < 100; ++n) {
        const float x = std::sin(n * 0.1f);
        once.Process(x);
        twice.Process(x);
        // Repeating Setup with identical arguments after every sample must keep both the filter's
        // memory and its coefficients, so the final outputs match exactly.
        twice.Setup(44100, tFilter::kLowPass, 100.0f, 0.5f, 0.5f);
    }
    EXPECT_EQ(once.Process(0.3f), twice.Process(0.3f));
}

} // namespace
} // namespace fathomix
