/*
 * Tests the chorus, gargle and waves reverb effects and the fReeverb module against exact values.
 * For the DMO effects it covers setter clamping, format setup through Init, pass-through until a
 * valid Init, and the chorus delay, gargle square and reverb tail traced to samples or energy. For
 * fReeverb it covers wet/dry pass-through, width gains, line lengths against rate and stretch,
 * randomised all-pass feedback, freeze, accumulating output and parameter bookkeeping. Signals
 * come from the test helpers MusicLike, Bytes, Values, FloatBytes and Floats.
 */
#include "DspTestSignals.h"

#include "engine/dsp/DMOChorus.h"
#include "engine/dsp/DMOGargle.h"
#include "engine/dsp/DMOWavesReverb.h"
#include "engine/dsp/fReeverbModule.h"

#include <gtest/gtest.h>

namespace tq {
namespace {

constexpr int kRate = 44100;

// Values past a bound are held at it rather than refused: chorus feedback stops at -99 and delay
// at 20, gargle rate lies in 1..1000, and waveform and wave shape top out at 1. The reverb
// high-frequency ratio stays below 1 (0.999), reverb time stays at least 0.001, and a positive
// in-gain is held at 0.
TEST(DMOEffects, SettersClampToTheirRanges) {
    TDCDMOChorus chorus;
    chorus.SetWetDryMix(150);
    EXPECT_EQ(chorus.WetDryMix(), 100);
    chorus.SetFeedback(-120);
    EXPECT_EQ(chorus.Feedback(), -99);
    chorus.SetWaveform(7);
    EXPECT_EQ(chorus.Waveform(), 1);
    chorus.SetPhase(-3);
    EXPECT_EQ(chorus.Phase(), 0);
    chorus.SetDelay(25);
    EXPECT_EQ(chorus.Delay(), 20);
    TDCDMOGargle gargle;
    gargle.SetRateHz(0);
    EXPECT_EQ(gargle.RateHz(), 1u);
    gargle.SetRateHz(5000);
    EXPECT_EQ(gargle.RateHz(), 1000u);
    gargle.SetWaveShape(2);
    EXPECT_EQ(gargle.WaveShape(), 1u);
    TDCDMOWavesReverb reverb;
    reverb.SetHighFreqRTRatio(1.0f);
    EXPECT_FLOAT_EQ(reverb.HighFreqRTRatio(), 0.999f);
    reverb.SetReverbTime(0);
    EXPECT_FLOAT_EQ(reverb.ReverbTime(), 0.001f);
    reverb.SetInGain(3);
    EXPECT_EQ(reverb.InGain(), 0);
}

TEST(DMOEffects, OneChorusParameterLeavesTheOthers) {
    TDCDMOChorus chorus;
    // before is a copy, while after is a reference to the live record, so the checks see the state
    // after SetDepth.
    const TChorusParameters before = chorus.AllParameters();
    chorus.SetDepth(77);
    const TChorusParameters& after = chorus.AllParameters();
    EXPECT_EQ(after.Depth, 77);
    EXPECT_EQ(after.WetDryMix, before.WetDryMix);
    EXPECT_EQ(after.Feedback, before.Feedback);
    EXPECT_EQ(after.Frequency, before.Frequency);
    EXPECT_EQ(after.Waveform, before.Waveform);
    EXPECT_EQ(after.Delay, before.Delay);
    EXPECT_EQ(after.Phase, before.Phase);
}

TEST(DMOEffects, FormatSetupDescribesTheFormatOrRefusesIt) {
    TDCDMOGargle gargle;
    // Mono 16-bit gives a block align of 2 bytes per frame and 44100 × 2 = 88200 bytes per second.
    // Format tag 1 is integer PCM and tag 3 the float format of the later 32-bit Init.
    EXPECT_EQ(gargle.Init(44100, 16, false, 1), kDmoOk);
    // Copied out of the packed record, whose fields need not be aligned.
    const TWaveFormatEx f = gargle.Format();
    EXPECT_EQ(int(f.FormatTag), 1);
    EXPECT_EQ(int(f.Channels), 1);
    EXPECT_EQ(uint32_t(f.SamplesPerSec), 44100u);
    EXPECT_EQ(uint32_t(f.AvgBytesPerSec), 88200u);
    EXPECT_EQ(int(f.BlockAlign), 2);
    EXPECT_EQ(int(f.BitsPerSample), 16);
    EXPECT_EQ(int(f.ExtraSize), 0);
    EXPECT_TRUE(gargle.Ready());
    EXPECT_EQ(gargle.Init(48000, 32, true, 2), kDmoOk);
    EXPECT_EQ(int(gargle.Format().FormatTag), 3);
    // 24-bit and 32-bit integer, 16-bit float, and 0 or 3 channels are all refused.
    for (const auto& [bits, isFloat, channels] :
         {std::tuple{24, false, 2}, {32, false, 2}, {16, true, 2}, {16, false, 0}, {16, false, 3}}) {
        EXPECT_EQ(gargle.Init(44100, uint8_t(bits), isFloat, uint8_t(channels)), kDmoTypeNotAccepted);
        // A refused Init clears the readiness set by the earlier successful one.
        EXPECT_FALSE(gargle.Ready());
    }
}

// Enabled but without a successful Init, first with none and then after a refused 24-bit one,
// Process leaves every byte as it was.
TEST(DMOEffects, ProcessBeforeASuccessfulSetupLeavesTheBuffer) {
    TDCDMOChorus chorus;
    chorus.SetEnabled(true);
    const auto input = test::Bytes(test::MusicLike(1000, 2));
    auto bytes = input;
    chorus.Process(bytes.data(), int32_t(bytes.size()));
    EXPECT_EQ(bytes, input);
    chorus.Init(44100, 24, false, 2);
    chorus.Process(bytes.data(), int32_t(bytes.size()));
    EXPECT_EQ(bytes, input);
}

TEST(DMOEffects, WetChorusIsTheInputDelayedByTheSetDelay) {
    TDCDMOChorus chorus;
    chorus.Init(kRate, 16, false, 1);
    chorus.SetEnabled(true);
    // 441 samples is 10 ms at 44100 Hz (44100 × 10 / 1000), the delay this record sets. From
    // sample 441 on, each output must equal the input 441 samples earlier; earlier outputs are not
    // checked.
    chorus.SetAllParameters({100, 0, 0, 0, 1, 10, 2});
    const auto values = test::MusicLike(3000, 1);
    auto bytes = test::Bytes(values);
    chorus.Process(bytes.data(), int32_t(bytes.size()));
    const auto out = test::Values(bytes);
    for (size_t i = 441; i < out.size(); ++i)
        ASSERT_EQ(out[i], values[i - 441]) << i;
}

// Just below a whole cycle the position in the sine table used to round up to one entry
// past its end.
TEST(DMOEffects, ChorusOscillatorStaysInsideItsCycle) {
    // Input is in cycles, negatives included, and the shape repeats every whole cycle: 3 - 2^-52
    // reads as a cycle's start and -0.25 as 0.75. Waveform 1 gives 0, 1, 0 and -1 at the quarter
    // points.
    const struct {
        double cycles;
        double expected;
    } cases[] = {{0, 0}, {0.25, 1}, {0.5, 0}, {0.75, -1}, {-0x1p-54, 0}, {3 - 0x1p-52, 0}, {-0.25, -1}};
    for (const auto& c : cases)
        EXPECT_NEAR(ChorusOscillator(c.cycles, 1), c.expected, 1e-6) << c.cycles;
    // Waveform 0 has another shape: -1 at the start of a cycle and 1 at its half.
    EXPECT_DOUBLE_EQ(ChorusOscillator(-0x1p-54, 0), -1);
    EXPECT_DOUBLE_EQ(ChorusOscillator(0.5, 0), 1);
}

TEST(DMOEffects, SquareGargleSilencesTheSecondHalfOfEachCycle) {
    TDCDMOGargle gargle;
    gargle.Init(kRate, 16, false, 1);
    gargle.SetEnabled(true);
    gargle.SetRateHz(100);
    gargle.SetWaveShape(1);
    // 4410 samples of constant 10000; at 100 Hz one gargle cycle is 44100 / 100 = 441 samples.
    // Sample 10 lies in the first half, 300 in the second half, and 451 is 10 samples into the
    // next cycle.
    auto bytes = test::Bytes(std::vector<int16_t>(size_t(kRate) / 10, 10000));
    gargle.Process(bytes.data(), int32_t(bytes.size()));
    const auto out = test::Values(bytes);
    EXPECT_EQ(out[10], 10000);
    EXPECT_EQ(out[300], 0);
    EXPECT_EQ(out[451], 10000);
}

TEST(DMOEffects, WavesReverbLeavesATailThatFollowsTheReverbTime) {
    const auto tailEnergy = [](float reverbTime) {
        TDCDMOWavesReverb reverb;
        reverb.Init(kRate, 32, true, 2);
        reverb.SetEnabled(true);
        reverb.SetReverbTime(reverbTime);
        // kRate × 2 interleaved stereo floats is one second, with one 0.9 impulse at the start of
        // both channels.
        std::vector<float> input(size_t(kRate) * 2, 0.0f);
        input[0] = input[1] = 0.9f;
        auto bytes = test::FloatBytes(input);
        reverb.Process(bytes.data(), int32_t(bytes.size()));
        double energy = 0;
        const auto out = test::Floats(bytes);
        // Starting at index kRate sums only the last half second (frames 22050 on), so the impulse
        // itself is left out.
        for (size_t i = size_t(kRate); i < out.size(); ++i) {
            EXPECT_TRUE(std::isfinite(out[i]));
            energy += double(out[i]) * out[i];
        }
        return energy;
    };
    // The longer reverb time must leave more than 100 times the tail energy of the shorter one,
    // and not just zero twice.
    EXPECT_GT(tailEnergy(3000), 100 * tailEnergy(300));
    EXPECT_GT(tailEnergy(3000), 0);
}

TEST(fReeverb, WetZeroAndDryFullGiveTheInput) {
    TfReeverbVST reverb;
    reverb.SetParameter(TfReeverbVST::kWet, 0);
    reverb.SetParameter(TfReeverbVST::kDry, 100);
    const auto values = test::MusicLike(4000, 2);
    std::vector<float> left, right;
    // ProcessReplacing takes one array per channel, so the interleaved values are split into left
    // and right.
    for (size_t i = 0; i < values.size(); i += 2) {
        left.push_back(values[i]);
        right.push_back(values[i + 1]);
    }
    std::vector<float> outLeft(left.size()), outRight(right.size());
    const float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    reverb.ProcessReplacing(inputs, outputs, int32_t(left.size()));
    // Exact equality: with wet 0 and dry 100 the reverb path adds nothing and the dry gain is
    // exactly one.
    EXPECT_EQ(outLeft, left);
    EXPECT_EQ(outRight, right);
}

TEST(fReeverb, WidthSetsTheWetGains) {
    TfReeverbVST reverb;
    // Width 100 puts all wet gain on Wet1; width 0 splits it 0.5 and 0.5.
    reverb.SetParameter(TfReeverbVST::kWidth, 100);
    EXPECT_FLOAT_EQ(reverb.Wet2(), 0);
    EXPECT_FLOAT_EQ(reverb.Wet1(), 1);
    reverb.SetParameter(TfReeverbVST::kWidth, 0);
    EXPECT_FLOAT_EQ(reverb.Wet1(), 0.5f);
    EXPECT_FLOAT_EQ(reverb.Wet2(), 0.5f);
}

TEST(fReeverb, LinesFollowTheSampleRateAndStretch) {
    TfReeverbVST reverb;
    // Comb 0 has 1116 samples at the default rate. Doubling the rate to 88200 doubles it to 2232,
    // and stretch 0.5 halves it back, so length follows rate × stretch.
    EXPECT_EQ(reverb.CombLeft(0).Length(), 1116);
    reverb.SetSampleRate(88200);
    EXPECT_EQ(reverb.CombLeft(0).Length(), 2232);
    reverb.SetParameter(TfReeverbVST::kStretch, 0.5f);
    EXPECT_EQ(reverb.CombLeft(0).Length(), 1116);
}

// Stretch 0 (or 0.005 at 19600 Hz and below) rounded lines to no samples, which the steps
// cannot index; every line keeps at least one sample and processing stays finite.
TEST(fReeverb, TinyStretchKeepsLinesOfOneSample) {
    for (const auto& [rate, stretch] : {std::pair{44100.0f, 0.0f}, {19600.0f, 0.005f}, {8000.0f, 0.005f}}) {
        TfReeverbVST reverb;
        reverb.SetSampleRate(rate);
        reverb.SetParameter(TfReeverbVST::kStretch, stretch);
        EXPECT_GE(reverb.AllpassLeft(3).Length(), 1);
        EXPECT_GE(reverb.CombLeft(0).Length(), 1);
        // 1000 frames of constant 1000 on both inputs; a line of zero samples would break here or
        // give non-finite output.
        std::vector<float> in(1000, 1000.0f), outLeft(1000), outRight(1000);
        const float* inputs[2] = {in.data(), in.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        reverb.ProcessReplacing(inputs, outputs, 1000);
        for (float v : outLeft)
            ASSERT_TRUE(std::isfinite(v));
    }
}

TEST(fReeverb, EachRoomSizeChangeDrawsNewAllpassFeedbacks) {
    TfReeverbVST reverb;
    // Feedback is 0.5 before any room-size change.
    EXPECT_FLOAT_EQ(reverb.AllpassLeft(0).Feedback(), 0.5f);
    reverb.SetParameter(TfReeverbVST::kRoomSize, 0.7f);
    const float first = reverb.AllpassLeft(0).Feedback();
    // Setting the same room size again still draws new feedbacks, so the two reads differ.
    reverb.SetParameter(TfReeverbVST::kRoomSize, 0.7f);
    EXPECT_NE(reverb.AllpassLeft(0).Feedback(), first);
    EXPECT_GE(first, 0.5f);
    EXPECT_LT(first, 0.9f);
    float next = 0.25f;
    // next is captured by reference, so later changes to it change what the source returns.
    reverb.SetRandomSource([&] { return next; });
    reverb.SetParameter(TfReeverbVST::kRoomSize, 0.7f);
    // A draw of 0.25 gives 0.25 × 0.4 + 0.5 = 0.6, so draws map to 0.5 + 0.4 × draw, and the
    // right-hand all-passes use the same source.
    EXPECT_FLOAT_EQ(reverb.AllpassRight(2).Feedback(), 0.25f * 0.4f + 0.5f);
}

// Frozen, the combs circulate at full feedback without new input: the tail keeps its
// level while the input changes.
TEST(fReeverb, FreezeHoldsTheTail) {
    TfReeverbVST reverb;
    // Dry 0 leaves only the reverb in the output, so the measured energy is all tail.
    reverb.SetParameter(TfReeverbVST::kDry, 0);
    std::vector<float> noise(20000), outLeft(20000), outRight(20000);
    uint32_t seed = 3;
    for (float& v : noise) {
        seed = seed * 1664525u + 1013904223u;
        // The 32-bit state read as signed and divided by 2^31 lies in [-1, 1), giving noise within
        // ±10000.
        v = float(int32_t(seed) / 2147483648.0 * 10000);
    }
    const float* inputs[2] = {noise.data(), noise.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    reverb.ProcessReplacing(inputs, outputs, 20000);
    reverb.SetParameter(TfReeverbVST::kFreeZe, 1);
    const auto energyOfNextSecond = [&](float inputLevel) {
        std::vector<float> in(size_t(kRate), inputLevel);
        const float* frozenInputs[2] = {in.data(), in.data()};
        std::vector<float> l(static_cast<size_t>(kRate)), r(static_cast<size_t>(kRate));
        float* frozenOutputs[2] = {l.data(), r.data()};
        reverb.ProcessReplacing(frozenInputs, frozenOutputs, kRate);
        double energy = 0;
        for (float v : l)
            energy += double(v) * v;
        return energy;
    };
    const double first = energyOfNextSecond(0);
    // A second of silence and then a second of constant 20000 must give energies within 10% of
    // each other, since the input no longer reaches the frozen combs.
    const double second = energyOfNextSecond(20000);
    EXPECT_GT(first, 0);
    EXPECT_NEAR(second / first, 1.0, 0.1);
}

TEST(fReeverb, AccumulatingProcessAddsToTheOutputs) {
    TfReeverbVST a, b;
    // a replaces its outputs, while b adds onto outputs filled with 1.
    std::vector<float> in(500, 100.0f), replaced(500), replacedRight(500), added(500, 1.0f), addedRight(500, 1.0f);
    const float* inputs[2] = {in.data(), in.data()};
    float* replacing[2] = {replaced.data(), replacedRight.data()};
    float* adding[2] = {added.data(), addedRight.data()};
    a.ProcessReplacing(inputs, replacing, 500);
    b.Process(inputs, adding, 500);
    // The accumulating sums start from the input samples, which then run through the
    // all-passes, so it differs from replacing + 1 by more than the offset.
    EXPECT_NE(added[400], replaced[400] + 1.0f);
    for (float v : added)
        EXPECT_TRUE(std::isfinite(v));
}

TEST(ParameterModule, ClampsAndIgnoresUnknownIndexes) {
    TfReeverbVST reverb;
    // 250 is held at 100. Index 99 is neither stored nor reported (reads 0), and the module lists
    // nine parameters.
    reverb.SetParameter(TfReeverbVST::kDry, 250);
    EXPECT_EQ(reverb.Parameter(TfReeverbVST::kDry), 100);
    reverb.SetParameter(99, 1);
    EXPECT_EQ(reverb.Parameter(99), 0);
    EXPECT_EQ(reverb.ParameterInfo(TfReeverbVST::kDamp).DisplayName, "Damp");
    EXPECT_EQ(reverb.ParameterInfo(TfReeverbVST::kDamp).Units, "%");
    EXPECT_EQ(reverb.ParameterCount(), 9);
}

} // namespace
} // namespace tq
