/*
 * Checks the state-variable low-pass, high-pass and notch filters and the band-pass filter by
 * their output. Gain is measured by running a half-second sine through a filter and comparing the
 * output peak with the input amplitude. Cut-offs are given to the filters in ten-thousandths of
 * the Nyquist frequency. Further cases cover high cut-offs on float noise, clamping above Nyquist,
 * a cut-off of 0, separate right-channel cut-offs and the band-pass lower cut-off.
 */
#include "DspTestSignals.h"

#include "engine/dsp/Bandpass.h"
#include "engine/dsp/Highpass.h"
#include "engine/dsp/Lowpass.h"
#include "engine/dsp/Notch.h"

#include <gtest/gtest.h>

namespace tq {
namespace {

// Every test here runs at this rate, so Nyquist is 22050 Hz; CutoffFor(1000) gives 1000 * 10000 /
// 22050 = 453 after truncation.
constexpr int kRate = 44100;

// Cutoff in ten-thousandths of the Nyquist frequency for a frequency in hertz.
int32_t CutoffFor(double hertz) { return int32_t(hertz * 10000 / (kRate / 2)); }

// Feeds 22050 samples (half a second) of a sine with amplitude 10000 as 16-bit mono integers, then
// divides the peak from test::Peak by 10000, so 1.0 means unity gain.
template <class Filter> double GainAt(Filter& filter, double hertz) {
    auto bytes = test::Bytes(test::Sine(kRate / 2, hertz, 10000));
    filter.Process(bytes.data(), int32_t(bytes.size()), kRate, 16, 1, false);
    return test::Peak(test::Values(bytes), 1, 0, kRate / 4) / 10000;
}

// Only channel 0's cut-off is set, and the filter is enabled before it is returned; Make(0) leaves
// the cut-off at 0 for callers that set it later.
template <class Filter> Filter Make(double cutoffHertz) {
    Filter filter;
    filter.SetEnabled(true);
    filter.SetCutoff(0, CutoffFor(cutoffHertz));
    return filter;
}

// The corner is where tan(pi f / rate) says: a sine at the cut-off passes at unity gain
// (damping 1), while two octaves away the second-order slope has taken it down.
TEST(StateVariableFilters, CornerSitsAtTheNominalCutoff) {
    // Each case names a filter by the prefix of its name and gives the bounds the measured gain
    // must fall between, inclusive.
    struct TCase {
        const char* name;
        double cutoff;
        double probe;
        double low;
        double high;
    };
    for (const TCase& c : {TCase{"low-pass at cut-off", 1000, 1000, 0.9, 1.1},
                           TCase{"low-pass two octaves up", 1000, 4000, 0, 0.08},
                           TCase{"high-pass at cut-off", 1000, 1000, 0.9, 1.1},
                           TCase{"high-pass two octaves down", 1000, 250, 0, 0.08},
                           TCase{"notch at cut-off (band output)", 2000, 2000, 0.9, 1.1},
                           TCase{"notch far below", 2000, 100, 0, 0.1}}) {
        double gain = 0;
        // The filter type is chosen from the name, so any case not starting with "low" or "high"
        // runs through the notch.
        if (std::string(c.name).starts_with("low")) {
            auto filter = Make<TDCLowpass>(c.cutoff);
            gain = GainAt(filter, c.probe);
        } else if (std::string(c.name).starts_with("high")) {
            auto filter = Make<TDCHighpass>(c.cutoff);
            gain = GainAt(filter, c.probe);
        } else {
            auto filter = Make<TDCNotch>(c.cutoff);
            gain = GainAt(filter, c.probe);
        }
        EXPECT_GE(gain, c.low) << c.name;
        EXPECT_LE(gain, c.high) << c.name;
    }
}

// The explicit filter step ran to infinity above about 12.5 kHz at 44.1 kHz; float
// buffers are not clipped, so any blow-up would show.
TEST(StateVariableFilters, HighCutoffsStayFinite) {
    // Deterministic noise from a linear congruential step; dividing the signed seed by 2^31 keeps
    // each value in [-1, 1).
    std::vector<float> noise(20000);
    uint32_t seed = 7;
    for (float& v : noise) {
        seed = seed * 1664525u + 1013904223u;
        v = float(int32_t(seed) / 2147483648.0);
    }
    // The cut-offs here are 5895 (13 kHz), 9070 (20 kHz), 10000 (Nyquist) and 20000 (twice
    // Nyquist).
    for (int32_t cutoff : {CutoffFor(13000), CutoffFor(20000), 10000, 20000}) {
        for (int kind = 0; kind < 3; ++kind) {
            auto bytes = test::FloatBytes(noise);
            TDCLowpass low;
            TDCHighpass high;
            TDCNotch notch;
            // All three filters are built on every pass, so the base-class reference always points
            // at a live object; kind picks low, high or notch.
            TDCCutoffFilter& filter = kind == 0 ? static_cast<TDCCutoffFilter&>(low)
                                                : kind == 1 ? static_cast<TDCCutoffFilter&>(high) : notch;
            filter.SetEnabled(true);
            filter.SetCutoff(0, cutoff);
            filter.Process(bytes.data(), int32_t(bytes.size()), kRate, 32, 1, true);
            // The input never leaves [-1, 1), so an output magnitude of 4 or more, or a non-finite
            // one, counts as a blow-up.
            for (float v : test::Floats(bytes))
                ASSERT_TRUE(std::isfinite(v) && std::fabs(v) < 4) << "cutoff " << cutoff << " kind " << kind;
        }
    }
}

TEST(StateVariableFilters, CutoffAboveNyquistIsClampedToIt) {
    const auto input = test::Bytes(test::MusicLike(5000, 1));
    auto a = input;
    auto b = input;
    // Both filters start from Make(0) and differ only in the cut-off set next: exactly Nyquist
    // against twice Nyquist.
    auto nyquist = Make<TDCLowpass>(0);
    nyquist.SetCutoff(0, 10000);
    auto above = Make<TDCLowpass>(0);
    above.SetCutoff(0, 20000);
    nyquist.Process(a.data(), int32_t(a.size()), kRate, 16, 1, false);
    above.Process(b.data(), int32_t(b.size()), kRate, 16, 1, false);
    // Byte-equal output shows that 20000 is handled exactly as 10000.
    EXPECT_EQ(a, b);
}

// Cut-off 0 acts at 1 Hz on integer buffers; float buffers take 0 Hz, where the low
// output is silent.
TEST(StateVariableFilters, DefaultCutoffActsAtOneHertzOrZero) {
    auto filter = Make<TDCLowpass>(0);
    // On 16-bit input, a cut-off of 0 still passes a 1 kHz sine, though very weakly, so the gain
    // is small but never zero.
    EXPECT_LT(GainAt(filter, 1000), 0.001);
    EXPECT_GT(GainAt(filter, 1000), 0.0);
    // A constant 0.5 float input must come out as exactly 0.0 on every sample.
    auto floats = test::FloatBytes(std::vector<float>(1000, 0.5f));
    TDCLowpass floatFilter;
    floatFilter.SetEnabled(true);
    floatFilter.Process(floats.data(), int32_t(floats.size()), kRate, 32, 1, true);
    for (float v : test::Floats(floats))
        EXPECT_EQ(v, 0.0f);
}

TEST(StateVariableFilters, SeperateDecidesWhoseCutoffTheRightChannelUses) {
    const auto input = test::Bytes(test::MusicLike(4000, 2));
    const auto run = [&](bool separate) {
        auto filter = Make<TDCLowpass>(500);
        // Channel 0 keeps 500 Hz from Make, and the right channel's own slot is set to 5 kHz; the
        // separate flag decides which of the two it uses.
        filter.SetSeperate(separate);
        filter.SetCutoff(1, CutoffFor(5000));
        auto bytes = input;
        filter.Process(bytes.data(), int32_t(bytes.size()), kRate, 16, 2, false);
        return test::Values(bytes);
    };
    const auto shared = run(false);
    const auto separate = run(true);
    // Even indices are the left channel of the interleaved stereo values.
    for (size_t i = 0; i < shared.size(); i += 2)
        ASSERT_EQ(shared[i], separate[i]) << "left channel follows channel 0 either way";
    // With a shared cut-off both channels are filtered at 500 Hz; separately the right
    // channel keeps much more of its noise.
    double sharedRight = 0, separateRight = 0;
    for (size_t i = 1; i < shared.size(); i += 2) {
        // Sums how far each run moved the right channel away from its input.
        sharedRight += std::abs(shared[i] - test::Values(input)[i]);
        separateRight += std::abs(separate[i] - test::Values(input)[i]);
    }
    // A 5 kHz low-pass must change the right channel by less than half as much as a 500 Hz one.
    EXPECT_LT(separateRight, sharedRight / 2);
}

TEST(Bandpass, LowerCutoffBelowOneHertzDependsOnTheLayout) {
    const auto values = test::MusicLike(6000, 1);
    const auto run = [&](float low, int bits, bool isFloat) {
        TDCBandpass filter;
        filter.SetEnabled(true);
        filter.SetCutoffLow(0, low);
        filter.SetCutoffHigh(0, 5000);
        auto bytes = test::InLayout(values, bits, isFloat);
        filter.Process(bytes.data(), int32_t(bytes.size()), kRate, uint8_t(bits), 1, isFloat);
        return bytes;
    };
    // On 16-bit integers a lower cut-off of 0.5 gives the same bytes as 1.0; on 32-bit floats it
    // does not, and a negative value matches 0.
    EXPECT_EQ(run(0.5f, 16, false), run(1.0f, 16, false));
    EXPECT_NE(run(0.5f, 32, true), run(1.0f, 32, true));
    EXPECT_EQ(run(-3.0f, 32, true), run(0.0f, 32, true));
}

TEST(Bandpass, PassesTheBandAndStopsBothSides) {
    const auto gainAt = [](double hertz) {
        TDCBandpass filter;
        filter.SetEnabled(true);
        filter.SetCutoffLow(0, 300);
        filter.SetCutoffHigh(0, 3000);
        return GainAt(filter, hertz);
    };
    // With a 300 Hz to 3 kHz band, 1 kHz passes nearly whole, while 30 Hz and 15 kHz are mostly
    // removed.
    EXPECT_GT(gainAt(1000), 0.8);
    EXPECT_LT(gainAt(30), 0.05);
    EXPECT_LT(gainAt(15000), 0.1);
}

} // namespace
} // namespace tq
