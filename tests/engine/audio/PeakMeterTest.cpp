/*
 * Tests the meter and output-gain helpers. MeasurePeaks reads interleaved samples with a channel
 * focus (0 left, 1 right, 2 both) and returns the largest positive value per channel;
 * BalanceForFocus and BalanceGains turn that focus into per-channel gains; VolumeGain turns
 * hundredths of a decibel into a linear factor.
 */
#include "engine/audio/PeakMeter.h"

#include <gtest/gtest.h>
#include <vector>

namespace tq {
namespace {

TEST(PeakMeter, PeaksCountOnlyPositiveValuesAndFollowTheFocus) {
    struct TCase {
        std::vector<int16_t> samples;
        int channels;
        uint8_t focus;
        uint16_t left;
        uint16_t right;
    };
    const std::vector<TCase> cases = {
        {{-5, -32768, -1}, 1, 0, 0, 0},             // all negative: peak 0
        {{100, -200, 300, 50}, 1, 0, 300, 0},       // mono goes left
        {{10, 20, -30, 40, 5, 7}, 2, 2, 10, 40},    // both channels
        {{10, 20, -30, 40, 5, 7}, 2, 0, 10, 0},     // left focus silences the right meter
        {{10, 20, -30, 40, 5, 7}, 2, 1, 0, 40},     // right focus silences the left meter
        {{32767, 32767}, 2, 2, 32767, 32767},
    };
    for (const auto& c : cases) {
        // Six stereo samples are three frames.
        const auto frames = static_cast<int64_t>(c.samples.size()) / c.channels;
        const TPeaks peaks = MeasurePeaks(c.samples.data(), frames, c.channels, c.focus);
        EXPECT_EQ(peaks.Left, c.left);
        EXPECT_EQ(peaks.Right, c.right);
    }
}

TEST(PeakMeter, BalanceFollowsTheChannelFocus) {
    EXPECT_FLOAT_EQ(BalanceGains(BalanceForFocus(0)).Left, 1.0f);
    EXPECT_FLOAT_EQ(BalanceGains(BalanceForFocus(0)).Right, 0.0f);
    EXPECT_FLOAT_EQ(BalanceGains(BalanceForFocus(1)).Left, 0.0f);
    EXPECT_FLOAT_EQ(BalanceGains(BalanceForFocus(1)).Right, 1.0f);
    EXPECT_FLOAT_EQ(BalanceGains(BalanceForFocus(2)).Left, 1.0f);
    EXPECT_FLOAT_EQ(BalanceGains(BalanceForFocus(2)).Right, 1.0f);
}

TEST(PeakMeter, VolumeIsHundredthsOfADecibel) {
    EXPECT_FLOAT_EQ(VolumeGain(0), 1.0f);
    // -2000 hundredths are -20 dB, and 10^(-20/20) = 0.1.
    EXPECT_NEAR(VolumeGain(-2000), 0.1f, 1e-6);
    EXPECT_NEAR(VolumeGain(-5000), 0.0031623f, 1e-6); // slider at 0: -50 dB
}

} // namespace
} // namespace tq
