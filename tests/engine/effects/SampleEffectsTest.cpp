/*
 * Sample effects are tested through TEffectDocument: volume, invert, normalize, reverse, DC
 * offset, fades and channel swap. Each test fills a document, runs an effect by name with integer
 * positions and compares Values() against an expectation computed here with RoundHalfEven and
 * Clip16. Several tests narrow the work with Select to a frame range and channel. Some also check
 * undo, redo and the history count.
 */
#include "EffectFixture.h"

#include <gtest/gtest.h>

namespace tq::test {
namespace {

// Every 16-bit value: x × percent / 100 has exact halves that must round to even.
TEST(Volume, ScalesRoundsHalvesToEvenAndClips) {
    std::vector<int16_t> input;
    // All 65536 values, so every exact half that a percent can produce is covered.
    for (int x = -32768; x <= 32767; ++x)
        input.push_back(static_cast<int16_t>(x));
    for (const int percent : {5, 15, 50, 100, 150, 400}) {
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
    // -32768 has no positive counterpart in 16 bits, so it is expected to stay as it is, while
    // 32767 becomes -32767.
    input[1029] = -32768;
    input[1028] = 32767;
    TEffectDocument document(static_cast<int64_t>(input.size()), false);
    document.SetValues(input);
    ASSERT_TRUE(document.Run("invert", {}));
    std::vector<int16_t> expected;
    for (const int16_t x : input)
        expected.push_back(x == -32768 ? x : static_cast<int16_t>(-x));
    EXPECT_EQ(document.Values(), expected);
    // A second run restores the input exactly, because -32768 was left unchanged the first time.
    ASSERT_TRUE(document.Run("invert", {}));
    EXPECT_EQ(document.Values(), input);
}

TEST(Normalize, BringsThePeakToTheLevelRoundingHalvesToEven) {
    const std::vector<int16_t> input = {16384, 8192, -16384, 1, -3, 100, 0};
    for (const int percent : {100, 90, 37, 1}) {
        TEffectDocument document(static_cast<int64_t>(input.size()), false);
        document.SetValues(input);
        ASSERT_TRUE(document.Run("normalize", {percent}));
        // The gain is rounded to float before widening. The peak of this input is 16384, so at 100
        // percent 16384 × gain gives 32767.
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
    // 8192 × 32767 / 16384 is 16383.5, which rounds to the even 16384.
    EXPECT_EQ(full.Values()[1], 16384);
}

TEST(Normalize, TheFullScaleNegativePeakCountsAs32768) {
    TEffectDocument document(3, false);
    document.SetValues({-32768, 16384, 3});
    ASSERT_TRUE(document.Run("normalize", {100}));
    // The peak counts as 32768, so the gain is 32767/32768. -32768 becomes -32767, 16384 gives
    // 16383.5 → 16384, and 3 rounds back to 3.
    EXPECT_EQ(document.Values(), (std::vector<int16_t>{-32767, 16384, 3}));
}

TEST(Normalize, ASilentRangeStaysAsItIsAndEntersTheHistory) {
    TEffectDocument document(20000, true);
    document.SetValues(std::vector<int16_t>(40000, 0));
    ASSERT_TRUE(document.Run("normalize", {100}));
    EXPECT_EQ(document.Values(), std::vector<int16_t>(40000, 0));
    // Two entries: the starting state plus the normalize, even though no value changed.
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
    // Each case holds the stereo flag, the chosen channel and the half-open frame range [start,
    // end).
    const Case cases[] = {{false, kChannelLeft, 2, 5},
                          {false, kChannelLeft, 0, 70001},
                          {true, kChannelBoth, 1000, 140000},
                          {true, kChannelRight, 7, 66000},
                          {true, kChannelLeft, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
        // Nine frames after the range, plus any frames before start, must come through untouched.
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

// Positions of the DC Offset kind: automatic, first three seconds, manual value.
std::vector<int> DcPositions(bool automatic, bool leading, int value) {
    // The two flags become 0 or 1, in the order the positions are read.
    return {automatic, leading, value};
}

TEST(DCoffset, AManualOffsetIsAddedAndClippedAndUndoRestoresTheClippedValues) {
    // The values near both limits make ±1000 clip, e.g. 32000 + 1000 → 32767 and -32000 − 1000 →
    // -32768. Undo must bring back values that cannot be recovered from the clipped ones.
    const std::vector<int16_t> input = {32000, -100, -32768, 0, -32000};
    for (const int value : {1000, -1000, 0}) {
        TEffectDocument document(static_cast<int64_t>(input.size()), false);
        document.SetValues(input);
        ASSERT_TRUE(document.Run("dcoffset", DcPositions(false, false, value)));
        std::vector<int16_t> expected;
        for (const int16_t x : input)
            expected.push_back(Clip16(x + value));
        EXPECT_EQ(document.Values(), expected) << value;
        ASSERT_TRUE(document.State().Undo());
        EXPECT_EQ(document.Values(), input) << value;
        ASSERT_TRUE(document.State().Redo());
        EXPECT_EQ(document.Values(), expected) << value;
    }
}

TEST(DCoffset, TheAutomaticOffsetIsTheMeanOfTheWholeBlocksRoundedHalfToEven) {
    std::vector<int16_t> input(1034);
    // The mean of the 1024 alternating values is 100.5, which rounds half to even to 100.
    for (size_t i = 0; i < 1024; ++i)
        input[i] = static_cast<int16_t>(i % 2 == 0 ? 100 : 101);
    for (size_t i = 1024; i < input.size(); ++i)
        input[i] = 5000; // the partial block does not count
    TEffectDocument document(static_cast<int64_t>(input.size()), false);
    document.SetValues(input);
    ASSERT_TRUE(document.Run("dcoffset", DcPositions(true, false, 0)));
    std::vector<int16_t> expected;
    for (const int16_t x : input)
        expected.push_back(static_cast<int16_t>(x - 100));
    EXPECT_EQ(document.Values(), expected);
}

// Each channel has its own mean; with one channel chosen only that one moves.
TEST(DCoffset, StereoChannelsHaveTheirOwnOffsets) {
    for (const uint8_t channel : {kChannelBoth, kChannelRight}) {
        std::vector<int16_t> input;
        for (int i = 0; i < 2048; ++i) {
            // The left channel cycles 300..302 and the right -40..-36, so the two means differ.
            input.push_back(static_cast<int16_t>(300 + (i % 3)));
            input.push_back(static_cast<int16_t>(-40 + (i % 5)));
        }
        TEffectDocument document(2048, true);
        document.SetValues(input);
        document.Select(0, 2048, channel);
        ASSERT_TRUE(document.Run("dcoffset", DcPositions(true, false, 0)));
        const int64_t leftSum = [&] {
            int64_t sum = 0;
            for (int i = 0; i < 2048; ++i)
                sum += input[static_cast<size_t>(2 * i)];
            return sum;
        }();
        const int64_t rightSum = [&] {
            int64_t sum = 0;
            for (int i = 0; i < 2048; ++i)
                sum += input[static_cast<size_t>(2 * i + 1)];
            return sum;
        }();
        // With only the right channel chosen, the left offset is 0 and the left values stay as
        // they were.
        const auto left = channel == kChannelBoth ? RoundHalfEven(leftSum / 2048.0) : 0;
        const auto right = RoundHalfEven(rightSum / 2048.0);
        auto expected = input;
        for (size_t i = 0; i < expected.size(); i += 2) {
            expected[i] = static_cast<int16_t>(expected[i] - left);
            expected[i + 1] = static_cast<int16_t>(expected[i + 1] - right);
        }
        EXPECT_EQ(document.Values(), expected);
    }
}

// Three seconds from a start near the store's end reach past it: the mean is over the
// frames that exist.
TEST(DCoffset, TheFirstThreeSecondsStopAtTheStoreEnd) {
    TEffectDocument document(2000, false);
    std::vector<int16_t> input(2000, 50);
    // The selection starts at frame 1000, so the 7000s before it stay out of the mean. Three
    // seconds from there run past frame 1999, so the mean is the 50 of frames 1000..1999 and the
    // selected frames become 0.
    for (size_t i = 0; i < 1000; ++i)
        input[i] = 7000;
    document.SetValues(input);
    document.Select(1000, 1500);
    ASSERT_TRUE(document.Run("dcoffset", DcPositions(true, true, 0)));
    auto expected = input;
    for (size_t i = 1000; i < 1500; ++i)
        expected[i] = 0;
    EXPECT_EQ(document.Values(), expected);
}

TEST(Fade, ScalesTheKthFrameByKOverNOrItsComplement) {
    TEffectDocument in(4, false);
    in.SetValues({100, 100, 100, 100});
    ASSERT_TRUE(in.Run("fadein", {}));
    // With N = 4, the k-th frame (1-based) is scaled by k/N for a fade in, so 100 × 1/4 = 25, and
    // by 1 − k/N for a fade out.
    EXPECT_EQ(in.Values(), (std::vector<int16_t>{25, 50, 75, 100}));
    TEffectDocument out(4, false);
    out.SetValues({100, 100, 100, 100});
    ASSERT_TRUE(out.Run("fadeout", {}));
    EXPECT_EQ(out.Values(), (std::vector<int16_t>{75, 50, 25, 0}));
}

// Over more than one 8192-frame block, on the left channel alone.
TEST(Fade, CountsFramesAcrossBlocksOnTheChosenChannel) {
    // 9000 frames from 11 cross frame 8192 into a second block.
    constexpr int64_t kStart = 11;
    constexpr int64_t kEnd = 9011;
    TEffectDocument document(9100, true);
    document.Select(kStart, kEnd, kChannelLeft);
    const auto before = document.Values();
    ASSERT_TRUE(document.Run("fadeout", {}));
    auto expected = before;
    for (int64_t frame = kStart; frame < kEnd; ++frame) {
        const double factor =
            1.0 - static_cast<double>(frame - kStart + 1) / static_cast<double>(kEnd - kStart);
        const auto index = static_cast<size_t>(frame * 2);
        // Only the even, left-channel indices change; the right channel keeps its values.
        expected[index] = static_cast<int16_t>(RoundHalfEven(factor * before[index]));
    }
    EXPECT_EQ(document.Values(), expected);
}

TEST(SwapChannels, ExchangesLeftAndRightInsideTheRange) {
    TEffectDocument document(3000, true);
    document.Select(10, 2990, kChannelLeft); // the channel choice does not narrow a swap
    const auto before = document.Values();
    ASSERT_TRUE(document.Run("swap", {}));
    auto expected = before;
    // Both channels are exchanged at every frame of [10, 2990) even though only the left channel
    // was selected.
    for (size_t frame = 10; frame < 2990; ++frame)
        std::swap(expected[2 * frame], expected[2 * frame + 1]);
    EXPECT_EQ(document.Values(), expected);
}

TEST(SwapChannels, AMonoDocumentIsRefusedAndStaysAsItWas) {
    TEffectDocument document(100, false);
    const auto before = document.Values();
    // A non-empty refusal text for a mono document goes with Run returning false.
    EXPECT_FALSE(FindEffectKind("swap")->Refusal(document.State()).empty());
    EXPECT_FALSE(document.Run("swap", {}));
    EXPECT_EQ(document.Values(), before);
    // One entry means the refused run added nothing to the history.
    EXPECT_EQ(document.State().History().HistoryCount(), 1);
}

} // namespace
} // namespace tq::test
