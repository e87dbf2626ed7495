/*
 * Tests TChorus, the plug-in's DSP core, by feeding it mono blocks and checking both output
 * channels. SetParameter takes values in [0, 1], clamps them, and updates the derived values
 * (delays, sweep period, mode) that Process then uses. SetSampleRate rescales those same derived
 * values. The helpers build seeded noise, run one Process call into prefilled outputs, and set up
 * a plain chorus whose wet signal is a fixed delay, so outputs can be compared sample by sample.
 */
#include "plugin/dsp/Chorus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace fathomix {
namespace {

// Stereo-mode values for Stereo and Dual, one and two thirds of the way into the range.
constexpr float kStereoValue = 1.0f / 3.0f;
constexpr float kDualValue = 2.0f / 3.0f;

// The same seed gives the same samples, so runs on the same input compare exactly.
std::vector<float> Noise(size_t frames, unsigned seed = 7) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-0.8f, 0.8f);
    std::vector<float> samples(frames);
    for (auto& sample : samples)
        sample = distribution(generator);
    return samples;
}

struct TStereo {
    std::vector<float> Left, Right;
};

TStereo RunChorus(TChorus& chorus, const std::vector<float>& input, bool replacing = true, float prefill = 0.0f) {
    // The prefill lets tests tell replacing, which overwrites it, from accumulating, which adds to
    // it.
    TStereo out{std::vector<float>(input.size(), prefill), std::vector<float>(input.size(), prefill)};
    chorus.Process(input.data(), out.Left.data(), out.Right.data(), static_cast<int32_t>(input.size()),
                   replacing);
    return out;
}

// A chorus with the cross-over off and a steady tap: the wet signal is the input delayed by
// exactly the base delay.
void MakePlain(TChorus& chorus, float mode, float feedback = 0.0f, float mix = 1.0f) {
    // Bass mode off takes the cross-over filters out and width 0 stops the sweep, which leaves a
    // fixed tap at BaseDelay.
    chorus.SetParameter(kBassMode, 0.0f);
    chorus.SetParameter(kWidth, 0.0f);
    chorus.SetParameter(kStereoMode, mode);
    chorus.SetParameter(kFeedback, feedback);
    chorus.SetParameter(kMix, mix);
}

TEST(ChorusTest, DefaultsAt44100) {
    TChorus chorus;
    const TDerivedValues& d = chorus.Derived();
    EXPECT_TRUE(d.BassMode);
    EXPECT_FLOAT_EQ(d.CrossOverFrequency, 100.0f);
    EXPECT_TRUE(d.AntiAlias);
    EXPECT_EQ(d.Mode, kDual);
    // 44100 / 50 × 0.56 + 1 = 494.92, rounded to 495; this is the same formula the 48000 case
    // spells out.
    EXPECT_EQ(d.BaseDelay, 495);
    // The sweep period is one second of frames at this rate, and HalfPeriod is half of it.
    EXPECT_EQ(d.Period, 44100);
    EXPECT_EQ(d.HalfPeriod, 22050);
    EXPECT_EQ(d.Depth, 165);
    EXPECT_FLOAT_EQ(chorus.GetParameter(kMix), 1.0f);
    EXPECT_FLOAT_EQ(chorus.GetParameter(kFeedback), 0.25f);
}

TEST(ChorusTest, StereoModeRoundsHalfToEven) {
    // The mode is value × 3 rounded half to even: 0.16 gives 0.48 and Mono, 0.34 gives 1.02 and
    // Stereo, 0.5 gives 1.5 and Dual, 0.6 gives 1.8 and Dual.
    const struct {
        float Value;
        TStereoMode Mode;
    } cases[] = {{0.0f, kMono}, {0.16f, kMono}, {0.34f, kStereo}, {0.5f, kDual}, {0.6f, kDual}, {1.0f, kHaas}};
    for (const auto& c : cases) {
        TChorus chorus;
        chorus.SetParameter(kStereoMode, c.Value);
        EXPECT_EQ(chorus.Derived().Mode, c.Mode) << c.Value;
    }
}

TEST(ChorusTest, NewSampleRateAppliesAtOnceAndBadRatesAreIgnored) {
    TChorus chorus;
    chorus.SetSampleRate(48000.0f);
    EXPECT_EQ(chorus.Derived().BaseDelay, 539); // round(960 × 0.56 + 1)
    EXPECT_EQ(chorus.Derived().Period, 48000);
    EXPECT_EQ(chorus.Derived().Depth, 180);
    // Zero, negative and non-finite rates leave the rate and every derived value as they were.
    for (float bad : {0.0f, -44100.0f, NAN, INFINITY}) {
        chorus.SetSampleRate(bad);
        EXPECT_FLOAT_EQ(chorus.SampleRate(), 48000.0f);
        EXPECT_EQ(chorus.Derived().BaseDelay, 539);
    }
}

// At the fastest sweep a rate this low made the oscillator's half period 0 frames and the
// modulation 0 / 0.
TEST(ChorusTest, TinyRatesKeepTheOutputFinite) {
    const std::vector<float> input = Noise(4096);
    for (float rate : {1.0f, 5.0f, 14.0f}) {
        TChorus chorus;
        chorus.SetParameter(kRate, 1.0f);
        chorus.SetSampleRate(rate);
        // HalfPeriod stays at 1 frame for each of these rates instead of reaching 0.
        EXPECT_EQ(chorus.Derived().HalfPeriod, 1) << rate;
        const TStereo out = RunChorus(chorus, input);
        for (size_t n = 0; n < input.size(); ++n)
            ASSERT_TRUE(std::isfinite(out.Left[n]) && std::isfinite(out.Right[n])) << rate << " Hz, frame " << n;
    }
}

TEST(ChorusTest, ValuesFromOutsideAreClampedAndBadIndexesStoreNothing) {
    TChorus chorus;
    chorus.SetParameter(kStereoMode, 1.2f);
    EXPECT_FLOAT_EQ(chorus.GetParameter(kStereoMode), 1.0f);
    EXPECT_EQ(chorus.Derived().Mode, kHaas);
    chorus.SetParameter(kMix, NAN);
    // NaN stores 0, and out-of-range values store the nearest end of the range.
    EXPECT_FLOAT_EQ(chorus.GetParameter(kMix), 0.0f);
    chorus.SetParameter(kDelay, -3.0f);
    EXPECT_FLOAT_EQ(chorus.GetParameter(kDelay), 0.0f);
    // Delay 0 gives BaseDelay = round(0 + 1) = 1 frame.
    EXPECT_EQ(chorus.Derived().BaseDelay, 1);

    TChorus untouched;
    // Indexes outside the parameters change nothing, and reading them gives 0.
    for (int index : {-1, 9, 1000})
        untouched.SetParameter(index, 0.123f);
    for (int index = 0; index < kParameterCount; ++index)
        EXPECT_FLOAT_EQ(untouched.GetParameter(index), DefaultParameters()[index]);
    EXPECT_FLOAT_EQ(untouched.GetParameter(9), 0.0f);
    EXPECT_FLOAT_EQ(untouched.GetParameter(-1), 0.0f);
}

TEST(ChorusTest, DryMixPassesTheInputInMonoStereoAndDual) {
    const auto input = Noise(4096);
    // Haas is left out because it ignores the mix, so mix 0 would not make it dry.
    for (float mode : {0.0f, kStereoValue, kDualValue}) {
        TChorus chorus;
        chorus.SetParameter(kBassMode, 0.0f);
        chorus.SetParameter(kMix, 0.0f);
        chorus.SetParameter(kStereoMode, mode);
        const TStereo out = RunChorus(chorus, input);
        for (size_t n = 0; n < input.size(); ++n) {
            ASSERT_EQ(out.Left[n], input[n]) << "mode " << mode << " frame " << n;
            ASSERT_EQ(out.Right[n], input[n]) << "mode " << mode << " frame " << n;
        }
    }
}

TEST(ChorusTest, HaasKeepsTheLeftDryAndDelaysTheRight) {
    const auto input = Noise(4096);
    TChorus chorus;
    MakePlain(chorus, 1.0f);
    const int32_t delay = chorus.Derived().BaseDelay;
    const TStereo out = RunChorus(chorus, input);
    for (size_t n = 0; n < input.size(); ++n) {
        ASSERT_EQ(out.Left[n], input[n]) << n;
        // Until BaseDelay frames have passed, the delay line still holds silence.
        const float delayed = n >= static_cast<size_t>(delay) ? input[n - delay] : 0.0f;
        // The tolerance leaves room only for a tiny offset in the signal, of the size of the 1e-20
        // the bass-mode test adds.
        ASSERT_NEAR(out.Right[n], delayed, 1e-19f) << n;
    }

    // Feedback and mix do not apply in Haas mode.
    TChorus other;
    MakePlain(other, 1.0f, 0.7f, 0.3f);
    const TStereo same = RunChorus(other, input);
    EXPECT_EQ(same.Left, out.Left);
    EXPECT_EQ(same.Right, out.Right);
}

TEST(ChorusTest, MonoGivesEqualOutputs) {
    const auto input = Noise(8192);
    TChorus chorus; // bass mode, feedback, modulation and interpolation all on
    chorus.SetParameter(kStereoMode, 0.0f);
    const TStereo out = RunChorus(chorus, input);
    EXPECT_EQ(out.Left, out.Right);
}

TEST(ChorusTest, StereoRightIsTheInvertedTap) {
    const auto input = Noise(4096);
    constexpr float kMix = 0.6f;
    TChorus chorus;
    MakePlain(chorus, kStereoValue, 0.0f, kMix);
    const int32_t delay = chorus.Derived().BaseDelay;
    const TStereo out = RunChorus(chorus, input);
    for (size_t n = 0; n < input.size(); ++n) {
        const float tap = n >= static_cast<size_t>(delay) ? input[n - delay] : 0.0f;
        // Together the two checks give left = input + mix × tap and right = input − mix × tap:
        // input 0.4, tap 0.2 and mix 0.6 give 0.52 and 0.28.
        ASSERT_NEAR(out.Right[n] - out.Left[n], -2 * kMix * tap, 1e-6f) << n;
        ASSERT_NEAR(out.Right[n] + out.Left[n], 2 * input[n], 1e-6f) << n;
    }
}

// An impulse shows where each tap sits: in Dual mode the left tap starts at the short end
// of the sweep and the right at the long end.
TEST(ChorusTest, DualTapsMoveInOppositeDirections) {
    TChorus chorus;
    chorus.SetParameter(kBassMode, 0.0f);
    chorus.SetParameter(kFeedback, 0.0f);
    chorus.SetParameter(kAntiAlias, 0.0f);
    chorus.SetParameter(kRate, 0.0f); // 10 s period: the sweep barely moves here
    chorus.SetParameter(kWidth, 0.1f);
    chorus.SetParameter(kStereoMode, kDualValue);
    const int32_t base = chorus.Derived().BaseDelay;
    const int32_t depth = chorus.Derived().Depth;
    ASSERT_GT(depth, 100);
    // Long enough for both echoes, the later one at base + depth, with 100 frames to spare.
    std::vector<float> input(base + depth + 100, 0.0f);
    input[0] = 1.0f;
    const TStereo out = RunChorus(chorus, input);
    auto echoAt = [](const std::vector<float>& samples) {
        // Starts at frame 1 to skip frame 0, where the impulse itself is passed dry; -1 means no
        // echo was found.
        for (size_t n = 1; n < samples.size(); ++n)
            if (std::fabs(samples[n]) > 0.5f)
                return static_cast<int32_t>(n);
        return -1;
    };
    // Two frames of tolerance allow for the sweep's slight movement and for a tap that falls
    // between samples.
    EXPECT_NEAR(echoAt(out.Left), base, 2);
    EXPECT_NEAR(echoAt(out.Right), base + depth, 2);
}

TEST(ChorusTest, TwoCallsOf64EqualOneOf128) {
    const auto input = Noise(128);
    TChorus whole;
    const TStereo expected = RunChorus(whole, input);

    TChorus split;
    TStereo out{std::vector<float>(128), std::vector<float>(128)};
    split.Process(input.data(), out.Left.data(), out.Right.data(), 64, true);
    // The second call continues from the state the first one left, so the split run must match the
    // single call exactly.
    split.Process(input.data() + 64, out.Left.data() + 64, out.Right.data() + 64, 64, true);
    EXPECT_EQ(out.Left, expected.Left);
    EXPECT_EQ(out.Right, expected.Right);
}

TEST(ChorusTest, AccumulatingAddsAndReplacingOverwrites) {
    const auto input = Noise(2048);
    TChorus a, b, c;
    const TStereo replaced = RunChorus(a, input, true, 0.25f);
    // Replacing ignores what the buffers held, so prefills of 0.25 and -7 give identical output.
    const TStereo replacedOverOther = RunChorus(b, input, true, -7.0f);
    EXPECT_EQ(replaced.Left, replacedOverOther.Left);
    EXPECT_EQ(replaced.Right, replacedOverOther.Right);

    // Accumulating adds the same result onto the 0.25 prefill.
    const TStereo added = RunChorus(c, input, false, 0.25f);
    for (size_t n = 0; n < input.size(); ++n) {
        ASSERT_NEAR(added.Left[n], replaced.Left[n] + 0.25f, 1e-6f) << n;
        ASSERT_NEAR(added.Right[n], replaced.Right[n] + 0.25f, 1e-6f) << n;
    }
}

// The low band goes around the delay lines: with the cross-over on, the output minus the
// low band is what the chorus makes of the high band alone.
TEST(ChorusTest, BassModeKeepsTheLowBandOutOfTheDelayLines) {
    const auto input = Noise(8192);
    TChorus split;
    const TStereo out = RunChorus(split, input);

    tFilter lowPass, highPass;
    // Same 100 Hz cut-off and 44100 rate as the chorus's defaults, so these filters split the band
    // the way the default chorus does.
    lowPass.Setup(44100, tFilter::kLowPass, 100.0f, 0.5f, 0.5f);
    highPass.Setup(44100, tFilter::kHighPass, 100.0f, 0.5f, 0.5f);
    std::vector<float> low(input.size()), high(input.size());
    for (size_t n = 0; n < input.size(); ++n) {
        // The input gets a 1e-20 offset, added in long double and rounded back to float, before
        // filtering.
        const float x = static_cast<float>(input[n] + 1e-20L);
        low[n] = lowPass.Process(x);
        high[n] = highPass.Process(x);
    }
    TChorus highOnly;
    highOnly.SetParameter(kBassMode, 0.0f);
    const TStereo highOut = RunChorus(highOnly, high);
    for (size_t n = 0; n < input.size(); ++n) {
        // The low band bypasses the delay lines, so it appears unchanged and equally in both
        // channels.
        ASSERT_NEAR(out.Left[n] - low[n], highOut.Left[n], 1e-5f) << n;
        ASSERT_NEAR(out.Right[n] - low[n], highOut.Right[n], 1e-5f) << n;
    }
}

TEST(ChorusTest, SilenceStaysFreeOfDenormals) {
    std::vector<float> silence(44100, 0.0f);
    TChorus chorus;
    const TStereo out = RunChorus(chorus, silence);
    // One second of zero input at default settings must give only exact zeros or normal floats,
    // with no subnormal values.
    for (float sample : out.Left)
        ASSERT_TRUE(sample == 0.0f || std::fpclassify(sample) == FP_NORMAL);
}

} // namespace
} // namespace fathomix
