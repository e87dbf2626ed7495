#include "GeneratorFixture.h"
#include "engine/tools/GeneratorCommands.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace tq::test {
namespace {

struct TToneCase {
    const char* name;
    int kind;
    float frequency;
    float amplitude;
    std::vector<int16_t> period; // worked out by hand from the tone's definition
};

// Rates and frequencies chosen so that each period is a few frames whose values follow
// from the definition by hand: R/4 gives sin(k·π/2) and sin(k·π/4).
std::vector<TToneCase> ToneCases() {
    return {
        {"Sine", 0, 11025, 1.0f, {0, 32767, 0, -32767}},
        {"AbsoluteSine", 1, 11025, 1.0f, {0, 23170, 32767, 23170, 0, 23170, 32767, 23170}},
        {"SquareAtAQuarterOfTheRate", 2, 11025, 1.0f, {32767, 32767, -32767, -32767}},
        // P = 10: H = 5; Peak = Round(16383.5) = 16384, the half to the even neighbour.
        {"SquareHalfAmplitude",
         2,
         4410,
         0.5f,
         {16384, 16384, 16384, 16384, 16384, -16384, -16384, -16384, -16384, -16384}},
        {"SawOfFourFrames", 3, 11025, 1.0f, {-10922, 10922, 32767, 0}},
        // P = 8: H = 4; steps of 16383.5, rounded half to even.
        {"TriangleOfEightFrames", 4, 5512.5f, 1.0f, {-16383, 0, 16383, 32767, 32767, 16383, 0, -16383}},
    };
}

class ToneFrames : public testing::TestWithParam<TToneCase> {};

// Three periods inserted at the cursor of a stereo document, the same in both channels,
// with the frames after the cursor moved behind them.
TEST_P(ToneFrames, RepeatThePeriodInBothChannels) {
    const TToneCase& c = GetParam();
    TGeneratorDocument doc(10, true);
    doc.State().SetCursor(4);
    const auto before = doc.Values();
    const int64_t frames = static_cast<int64_t>(c.period.size()) * 3;
    ASSERT_TRUE(
        ToneCommand(doc.State(), {c.kind, c.frequency, static_cast<float>(frames) / 44100, c.amplitude}));
    ASSERT_EQ(doc.State().SampleCount(), 10 + frames);
    for (int channel = 0; channel < 2; ++channel) {
        const auto block = doc.Channel(4, frames, channel);
        for (int64_t i = 0; i < frames; ++i)
            ASSERT_EQ(block[static_cast<size_t>(i)], c.period[static_cast<size_t>(i) % c.period.size()])
                << "frame " << i << " channel " << channel;
    }
    const auto after = doc.Values();
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 8, after.begin()));
    EXPECT_TRUE(std::equal(before.begin() + 8, before.end(), after.end() - 12));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ToneFrames, testing::ValuesIn(ToneCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Tone, SineOfOneSecondStartsAtZeroAndPeaksAtFullScale) {
    TGeneratorDocument doc(0, false);
    ASSERT_TRUE(ToneCommand(doc.State(), {0, 1000, 1, 1}));
    const auto values = doc.Values();
    ASSERT_EQ(values.size(), 44100u);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(*std::max_element(values.begin(), values.end()), 32767);
    EXPECT_EQ(*std::min_element(values.begin(), values.end()), -32767);
    // A period is 44.1 frames: frame 441 starts the eleventh.
    EXPECT_EQ(values[441], 0);
}

// Frame counts are 64-bit: 50,000 s at 44.1 kHz is past 2^31 frames.
TEST(Tone, FrameCountsPastTwoToTheThirtyFirst) {
    TGeneratorDocument doc(0, false);
    TSineTone tone(doc.State());
    tone.Duration = 50000;
    EXPECT_EQ(tone.CountFrames(44100), 2205000000);
}

} // namespace
} // namespace tq::test
