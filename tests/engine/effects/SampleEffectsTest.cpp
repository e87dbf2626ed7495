#include "EffectFixture.h"

#include <gtest/gtest.h>

namespace tq::test {
namespace {

TEST(Volume, ScalesRoundsHalvesToEvenAndClips) {
    const std::vector<int16_t> input = {10000, -10000, 1, 3, 5, -5, 32767, -32768, 0, 7};
    for (const int percent : {5, 50, 100, 150, 400}) {
        TEffectDocument document(static_cast<int64_t>(input.size()), false);
        document.SetValues(input);
        ASSERT_TRUE(document.Run("volume", {percent}));
        std::vector<int16_t> expected;
        for (const int16_t x : input)
            expected.push_back(Clip16(RoundHalfEven(x * percent / 100.0)));
        EXPECT_EQ(document.Values(), expected) << percent;
    }
}

TEST(Invert, NegatesEveryValueAndKeepsTheLowestAsItIs) {
    std::vector<int16_t> input(1030);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<int16_t>(i * 97 - 30000);
    input[1029] = -32768;
    input[1028] = 32767;
    TEffectDocument document(static_cast<int64_t>(input.size()), false);
    document.SetValues(input);
    ASSERT_TRUE(document.Run("invert", {}));
    std::vector<int16_t> expected;
    for (const int16_t x : input)
        expected.push_back(x == -32768 ? x : static_cast<int16_t>(-x));
    EXPECT_EQ(document.Values(), expected);
    ASSERT_TRUE(document.Run("invert", {}));
    EXPECT_EQ(document.Values(), input);
}

TEST(Normalize, BringsThePeakToTheLevelRoundingHalvesToEven) {
    const std::vector<int16_t> input = {16384, 8192, -16384, 1, -3, 100, 0};
    for (const int percent : {100, 90, 37, 1}) {
        TEffectDocument document(static_cast<int64_t>(input.size()), false);
        document.SetValues(input);
        ASSERT_TRUE(document.Run("normalize", {percent}));
        const auto gain = static_cast<double>(static_cast<float>(percent / 100.0f * 32767.0 / 16384.0));
        std::vector<int16_t> expected;
        for (const int16_t x : input)
            expected.push_back(static_cast<int16_t>(RoundHalfEven(gain * x)));
        EXPECT_EQ(document.Values(), expected) << percent;
    }
    TEffectDocument full(static_cast<int64_t>(input.size()), false);
    full.SetValues(input);
    ASSERT_TRUE(full.Run("normalize", {100}));
    EXPECT_EQ(full.Values()[0], 32767);
    EXPECT_EQ(full.Values()[1], 16384);
}

TEST(Normalize, TheFullScaleNegativePeakCountsAs32768) {
    TEffectDocument document(3, false);
    document.SetValues({-32768, 16384, 3});
    ASSERT_TRUE(document.Run("normalize", {100}));
    EXPECT_EQ(document.Values(), (std::vector<int16_t>{-32767, 16384, 3}));
}

TEST(Normalize, ASilentRangeStaysAsItIsAndEntersTheHistory) {
    TEffectDocument document(20000, true);
    document.SetValues(std::vector<int16_t>(40000, 0));
    ASSERT_TRUE(document.Run("normalize", {100}));
    EXPECT_EQ(document.Values(), std::vector<int16_t>(40000, 0));
    EXPECT_EQ(document.State().History().HistoryCount(), 2);
    EXPECT_TRUE(document.State().Undo());
}

// Mono and each channel of stereo, ranges shorter and longer than a chunk of blocks.
TEST(Reverse, MirrorsTheRangeAndNothingElse) {
    struct Case {
        bool stereo;
        uint8_t channel;
        int64_t start;
        int64_t end;
    };
    const Case cases[] = {{false, kChannelLeft, 2, 5},         {false, kChannelLeft, 0, 70001},
                          {true, kChannelBoth, 1000, 140000},  {true, kChannelRight, 7, 66000},
                          {true, kChannelLeft, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
        TEffectDocument document(c.end + 9, c.stereo);
        document.Select(c.start, c.end, c.channel);
        const auto before = document.Values();
        ASSERT_TRUE(document.Run("reverse", {}));
        const int channels = c.stereo ? 2 : 1;
        auto expected = before;
        for (int64_t frame = c.start; frame < c.end; ++frame)
            for (int ch = 0; ch < channels; ++ch)
                if (!c.stereo || c.channel == kChannelBoth || c.channel == ch)
                    expected[static_cast<size_t>(frame * channels + ch)] =
                        before[static_cast<size_t>((c.end - 1 - (frame - c.start)) * channels + ch)];
        EXPECT_EQ(document.Values(), expected);
    }
}

} // namespace
} // namespace tq::test
