/*
 * Feeds mono buffers through each effect's Process and then reads back the effect's state or
 * output. The compressor is checked for level detection, gain reduction, a one-frame window at low
 * rates and clipping. The dynamic amplifier is checked for its hold, its rise, a sudden drop and
 * its ceiling.
 */
#include "DspTestSignals.h"

#include "engine/dsp/Compressor.h"
#include "engine/dsp/DynamicAmplify.h"

#include <gtest/gtest.h>

namespace tq {
namespace {

constexpr int kRate = 44100;

TEST(Compressor, FullScaleSineIsDetectedAtAboutOneAndCompressed) {
    TDCCompressor compressor;
    compressor.SetEnabled(true);
    // One second of a 1000 Hz sine at full scale.
    auto bytes = test::Bytes(test::Sine(kRate, 1000, 32767));
    compressor.Process(bytes.data(), int32_t(bytes.size()), kRate, 16, 1, false);
    EXPECT_NEAR(compressor.InputLevel(), 1.0, 0.05);
    EXPECT_TRUE(compressor.AboveThrs());
    // 12 dB above the threshold at ratio 2 settles 6 dB down.
    EXPECT_NEAR(compressor.GainReduction(), 0.5, 0.03);
    // From the second half onward, the peak must stay near half of 32767 (about 16384) rather than
    // at full scale.
    EXPECT_LT(test::Peak(test::Values(bytes), 1, 0, kRate / 2), 17500);
}

TEST(Compressor, GainReductionOnSilenceIsTheMakeUpGain) {
    TDCCompressor compressor;
    compressor.SetEnabled(true);
    compressor.SetGainDB(6);
    // Two seconds of mono 16-bit silence: 44100 frames times two bytes times two.
    std::vector<uint8_t> silence(size_t(kRate) * 2 * 2, 0);
    compressor.Process(silence.data(), int32_t(silence.size()), kRate, 16, 1, false);
    // With no level above the threshold, only the make-up gain remains: 10^(6/20) is about 1.995.
    EXPECT_NEAR(compressor.GainReduction(), std::pow(10.0, 6 / 20.0), 1e-4);
    EXPECT_FALSE(compressor.AboveThrs());
}

// Below 250 Hz the 2 ms window rounded to no frames and the ring position divided by zero.
TEST(Compressor, VeryLowSampleRatesKeepAOneFrameWindow) {
    // At 249 Hz a 2 ms window is 0.498 frames, which would round to no frames at all.
    for (int32_t rate : {1, 100, 249}) {
        TDCCompressor compressor;
        compressor.SetEnabled(true);
        auto bytes = test::Bytes(test::MusicLike(500, 1, 30000));
        compressor.Process(bytes.data(), int32_t(bytes.size()), rate, 16, 1, false);
        EXPECT_TRUE(std::isfinite(compressor.InputLevel())) << rate;
        EXPECT_TRUE(std::isfinite(compressor.GainReduction())) << rate;
    }
}

TEST(Compressor, OutputIsClippedToFullScale) {
    TDCCompressor compressor;
    compressor.SetEnabled(true);
    compressor.SetThresholdDB(0);
    compressor.SetRatio(1);
    // Ratio 1 leaves the level alone, so 12 dB of gain lifts 0.9 to about 3.58, and clipping must
    // bring it to 1.0.
    compressor.SetGainDB(12);
    std::vector<float> loud(1000, 0.9f);
    auto bytes = test::FloatBytes(loud);
    compressor.Process(bytes.data(), int32_t(bytes.size()), kRate, 32, 1, true);
    EXPECT_EQ(test::Floats(bytes).back(), 1.0f);
}

std::vector<uint8_t> BlockPeakingAt(int16_t peak, int frames) {
    // Every frame sits at half the peak, and one frame in the middle of the block sits at the full
    // peak.
    std::vector<int16_t> values(size_t(frames), int16_t(peak / 2));
    values[size_t(frames) / 2] = peak;
    return test::Bytes(values);
}

// 0.1 s blocks of mono 16-bit: the hold of 300 ms runs out after the fourth block, then
// the amplification rises by 1.0 per second of audio, 0.1 per block.
TEST(DynamicAmplify, HoldsForTheReleaseTimeThenRises) {
    TDCDynamicAmplify amplify;
    amplify.SetEnabled(true);
    amplify.SetReleaseTime(300);
    std::vector<float> levels;
    for (int block = 0; block < 7; ++block) {
        // 4410 frames, or a tenth of a second.
        auto bytes = BlockPeakingAt(16384, kRate / 10);
        amplify.Process(bytes.data(), int32_t(bytes.size()), kRate, 16, 1, false);
        levels.push_back(amplify.CurrentAmplification());
    }
    const std::vector<float> expected{1.0f, 1.0f, 1.0f, 1.0f, 1.1f, 1.2f, 1.3f};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(levels[i], expected[i], 1e-5) << "after block " << i;
}

TEST(DynamicAmplify, FullScaleBlockDropsAtOnceWithARampFromTheOldValue) {
    TDCDynamicAmplify amplify;
    amplify.SetEnabled(true);
    amplify.SetReleaseTime(0);
    for (int block = 0; block < 6; ++block) {
        auto bytes = BlockPeakingAt(8000, kRate / 10);
        amplify.Process(bytes.data(), int32_t(bytes.size()), kRate, 16, 1, false);
    }
    const float before = amplify.CurrentAmplification();
    // Six blocks with a low peak and no hold first let the amplification climb above 1.4.
    ASSERT_GT(before, 1.4f);
    std::vector<int16_t> values(size_t(kRate / 10), 1000);
    values[100] = 32767;
    auto bytes = test::Bytes(values);
    amplify.Process(bytes.data(), int32_t(bytes.size()), kRate, 16, 1, false);
    EXPECT_NEAR(amplify.CurrentAmplification(), 1.0, 1e-4);
    const auto out = test::Values(bytes);
    // The first output frame still uses the old amplification, truncated by the cast, while the
    // last frame has ramped down to 1.0.
    EXPECT_EQ(out[0], int16_t(1000 * before));
    EXPECT_EQ(out.back(), 1000);
}

TEST(DynamicAmplify, SilenceWantsTheMaximum) {
    TDCDynamicAmplify amplify;
    amplify.SetEnabled(true);
    amplify.SetReleaseTime(0);
    // 2000 reads back as 2.0. Five seconds of silence, at a rise of 1.0 per second, are enough to
    // reach that ceiling.
    amplify.SetMaxAmplification(2000);
    std::vector<uint8_t> silence(size_t(kRate) * 2, 0);
    for (int i = 0; i < 5; ++i)
        amplify.Process(silence.data(), int32_t(silence.size()), kRate, 16, 1, false);
    EXPECT_FLOAT_EQ(amplify.CurrentAmplification(), 2.0f);
}

} // namespace
} // namespace tq
