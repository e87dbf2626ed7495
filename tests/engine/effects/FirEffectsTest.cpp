/*
 * Holds the two FIR effects against direct formulas over the untouched input. The low-pass
 * averages the last order frames, and the high-pass subtracts the frame order frames back, with
 * clipping. Parameterised cases cover ranges at the document start, ranges crossing block borders
 * that read frames before the range, and single channels of stereo. Two small cases pin exact
 * values. A preview test checks that the blocks the preview plays equal what Apply writes.
 */
#include "EffectFixture.h"
#include "engine/effects/EffectPreview.h"

#include <gtest/gtest.h>

namespace tq::test {
namespace {

// The document's value of channel c at frame i, computed straight from the values.
struct TChannelView {
    const std::vector<int16_t>& values;
    int channels;
    int64_t operator()(int64_t frame, int c) const {
        return values[static_cast<size_t>(frame * channels + c)];
    }
};

// Sums frames i, i-1 and so on for order terms, but skips frame 0 and earlier while still dividing
// by the full order. With order 2 at frame 1 the sum is x(1) alone, halved: 10 gives 5.
int64_t MovingAverage(const TChannelView& x, int64_t i, int c, int order) {
    int64_t sum = 0;
    for (int n = 0; n < order; ++n)
        if (i - n >= 1)
            sum += x(i - n, c);
    return RoundHalfEven(static_cast<double>(sum) / order);
}

int64_t Difference(const TChannelView& x, int64_t i, int c, int delay) {
    // Frames up to delay give 0. Later frames clip the difference to 16 bits: 30000 - (-30000)
    // becomes 32767 in FullScaleDifferencesClipInsteadOfWrapping.
    return i > delay ? Clip16(x(i, c) - x(i - delay, c)) : 0;
}

struct FirCase {
    const char* effect;
    int order;
    bool stereo;
    uint8_t channel;
    int64_t start;
    int64_t end;
};

class FirEffects : public testing::TestWithParam<FirCase> {};

// Ranges from the document start, across block borders with frames before the range,
// on one channel of stereo: against the formula over the untouched values.
TEST_P(FirEffects, MatchTheFilterOverTheOriginalValues) {
    const FirCase c = GetParam();
    TEffectDocument document(c.end + 50, c.stereo);
    std::vector<int16_t> input(static_cast<size_t>((c.end + 50) * (c.stereo ? 2 : 1)));
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<int16_t>(i % 7 == 0 ? 30000 : i % 7 == 1 ? -30000 : (i * 331) % 20000 - 10000);
    document.SetValues(input);
    document.Select(c.start, c.end, c.channel);
    ASSERT_TRUE(document.Run(c.effect, {c.order}));
    const int channels = c.stereo ? 2 : 1;
    const TChannelView x{input, channels};
    auto expected = input;
    const bool lowPass = std::string(c.effect) == "lowpassfir";
    for (int64_t i = c.start; i < c.end; ++i)
        for (int ch = 0; ch < channels; ++ch)
            if (!c.stereo || c.channel == kChannelBoth || c.channel == ch)
                expected[static_cast<size_t>(i * channels + ch)] = static_cast<int16_t>(
                    lowPass ? MovingAverage(x, i, ch, c.order) : Difference(x, i, ch, c.order));
    const auto values = document.Values();
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(values[i], expected[i]) << "value " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, FirEffects,
                         testing::Values(FirCase{"lowpassfir", 2, false, kChannelLeft, 0, 4},
                                         FirCase{"lowpassfir", 100, false, kChannelLeft, 0, 9000},
                                         FirCase{"lowpassfir", 20, false, kChannelLeft, 8000, 17000},
                                         FirCase{"lowpassfir", 7, true, kChannelRight, 3, 8500},
                                         FirCase{"highpassfir", 2, false, kChannelLeft, 0, 9000},
                                         FirCase{"highpassfir", 10, false, kChannelLeft, 5, 20},
                                         FirCase{"highpassfir", 3, true, kChannelBoth, 8190, 16500},
                                         FirCase{"highpassfir", 5, true, kChannelLeft, 100, 9000}));

TEST(MovingAverage, OrderTwoAveragesNeighbours) {
    TEffectDocument document(4, false);
    document.SetValues({0, 10, 20, 30});
    ASSERT_TRUE(document.Run("lowpassfir", {2}));
    EXPECT_EQ(document.Values(), (std::vector<int16_t>{0, 5, 15, 25}));
}

TEST(HighPassFIR, FullScaleDifferencesClipInsteadOfWrapping) {
    TEffectDocument document(7, false);
    document.SetValues({0, 0, 0, 30000, -30000, -30000, 30000});
    ASSERT_TRUE(document.Run("highpassfir", {2}));
    EXPECT_EQ(document.Values(), (std::vector<int16_t>{0, 0, 0, 30000, -30000, -32767, 32767}));
}

// The preview computes the same frames as Apply, using the frames before the range.
TEST(FirPreview, PlaysWhatApplyWrites) {
    for (const char* effect : {"lowpassfir", "highpassfir"}) {
        TEffectDocument document(30000, false);
        document.Select(5000, 5000 + 2 * TEffectPreview::kEffectBlockFrames);
        auto created = document.Create(effect, {10});
        // The created effect is used as a preview source. BeginPreview, then NextPreviewBlock
        // until it returns false, plays the whole selection before RunEffect takes the effect.
        auto& preview = dynamic_cast<TPreviewSource&>(*created);
        std::vector<int16_t> played;
        std::vector<int16_t> block;
        preview.BeginPreview();
        while (preview.NextPreviewBlock(block))
            played.insert(played.end(), block.begin(), block.end());
        ASSERT_TRUE(RunEffect(document.State(), std::move(created)));
        const auto values = document.Values();
        // The selection is two blocks of mono, so 16384 values is two blocks of 8192 frames each.
        ASSERT_EQ(played.size(), size_t{16384});
        for (size_t i = 0; i < played.size(); ++i)
            ASSERT_EQ(played[i], values[5000 + i]) << effect << " frame " << i;
    }
}

} // namespace
} // namespace tq::test
