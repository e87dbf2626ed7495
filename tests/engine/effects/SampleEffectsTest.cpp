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

} // namespace
} // namespace tq::test
