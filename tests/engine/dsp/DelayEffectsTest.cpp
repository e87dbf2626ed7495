#include "DspTestSignals.h"

#include "engine/dsp/EchoDelay.h"
#include "engine/dsp/Flanger.h"
#include "engine/dsp/Phaser.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tq {
namespace {

constexpr int kRate = 44100;

// An impulse of 10000 at frame 0 of a mono 16-bit buffer.
std::vector<uint8_t> Impulse(int frames) {
    std::vector<int16_t> values(size_t(frames), 0);
    values[0] = 10000;
    return test::Bytes(values);
}

TDCEchoDelay MakeEcho(bool fullSize, uint16_t delay, uint16_t amp, uint8_t taps, bool killMain = false) {
    TDCEchoDelay echo;
    echo.Init(kRate, 16, fullSize, 1);
    echo.SetEnabled(true);
    echo.SetDelay(delay);
    echo.SetDelayAmp(amp);
    echo.SetNumDelays(taps);
    echo.SetKillMain(killMain);
    return echo;
}

TEST(EchoDelay, TapsRepeatTheInputWithFallingGains) {
    struct TCase {
        const char* name;
        bool fullSize;
        uint8_t taps;
        bool killMain;
        std::vector<std::pair<int, int>> expected; // frame, value
    };
    // Delay 100 = 10 ms = 441 frames.
    const TCase cases[] = {
        {"one tap adds the delayed input", true, 1, false, {{0, 10000}, {441, 10000}, {882, 0}}},
        {"three taps at D, 2D, 3D with 1, 2/3, 1/3", true, 3, false,
         {{0, 10000}, {441, 10000}, {882, 6667}, {1323, 3333}}},
        {"echo only", true, 1, true, {{0, 0}, {441, 10000}}},
        {"without full size a plain delay whatever the settings", false, 3, false,
         {{0, 0}, {441, 10000}, {882, 0}, {1323, 0}}},
    };
    for (const TCase& c : cases) {
        auto echo = MakeEcho(c.fullSize, 100, 10000, c.taps, c.killMain);
        auto bytes = Impulse(2000);
        echo.Process(bytes.data(), int32_t(bytes.size()), kRate, 16, 1, false);
        const auto out = test::Values(bytes);
        for (const auto& [frame, value] : c.expected)
            EXPECT_EQ(out[size_t(frame)], value) << c.name << " at frame " << frame;
        int nonZero = 0;
        for (int16_t v : out)
            nonZero += v != 0;
        EXPECT_EQ(nonZero, int(std::count_if(c.expected.begin(), c.expected.end(),
                                             [](const auto& e) { return e.second != 0; })))
            << c.name;
    }
}

TEST(EchoDelay, ZeroDelayRepeatsThePreviousFrame) {
    auto echo = MakeEcho(true, 0, 10000, 1, true);
    auto bytes = Impulse(10);
    echo.Process(bytes.data(), int32_t(bytes.size()), kRate, 16, 1, false);
    EXPECT_EQ(test::Values(bytes)[0], 0);
    EXPECT_EQ(test::Values(bytes)[1], 10000);
}

// Rounding float output to whole numbers would wipe out samples on the ±1 scale.
TEST(EchoDelay, FloatOutputIsNotRounded) {
    TDCEchoDelay echo;
    echo.Init(kRate, 32, true, 1);
    echo.SetEnabled(true);
    echo.SetDelay(1);
    echo.SetDelayAmp(5000);
    std::vector<float> input(100, 0.0f);
    input[0] = 0.3f;
    input[50] = 0.2f;
    auto bytes = test::FloatBytes(input);
    echo.Process(bytes.data(), int32_t(bytes.size()), kRate, 32, 1, true);
    const auto out = test::Floats(bytes);
    EXPECT_FLOAT_EQ(out[0], 0.3f);
    EXPECT_FLOAT_EQ(out[4], 0.15f); // Delay 1 = 0.1 ms = round(4.41) frames
    EXPECT_FLOAT_EQ(out[50], 0.2f);
}

TEST(EchoDelay, HighpassFiltersOnlyTheEchoedSignal) {
    auto echo = MakeEcho(true, 1000, 10000, 1);
    echo.SetHighpass(true);
    std::vector<int16_t> dc(20000, 8000);
    auto bytes = test::Bytes(dc);
    echo.Process(bytes.data(), int32_t(bytes.size()), kRate, 16, 1, false);
    const auto out = test::Values(bytes);
    EXPECT_EQ(out[100], 8000);                     // the input itself passes
    EXPECT_LT(std::abs(out[19999] - 8000), 50);    // the echo of DC is filtered away
}

TEST(EchoDelay, ProcessBeforeInitLeavesTheBuffer) {
    TDCEchoDelay echo;
    echo.SetEnabled(true);
    auto bytes = Impulse(100);
    const auto input = bytes;
    echo.Process(bytes.data(), int32_t(bytes.size()), kRate, 16, 1, false);
    EXPECT_EQ(bytes, input);
}

TDCFlanger MakeStillFlanger(float delay) {
    TDCFlanger flanger;
    flanger.SetFrequency(0, 0);
    flanger.SetDelay(0, delay);
    flanger.Init(1, kRate, 0.1f);
    flanger.SetEnabled(true);
    return flanger;
}

// With the sweep still, the read position is the write position of one full turn
// earlier: output = (input + input one delay length ago) div 2.
TEST(Flanger, StillSweepMixesWithTheInputOneLineAgo) {
    auto flanger = MakeStillFlanger(0.001f); // 44 frames
    const auto values = test::MusicLike(500, 1);
    auto bytes = test::Bytes(values);
    flanger.Process(bytes.data(), int32_t(bytes.size()), 16, false);
    const auto out = test::Values(bytes);
    for (size_t i = 0; i < values.size(); ++i) {
        const int delayed = i >= 44 ? values[i - 44] : 0;
        ASSERT_EQ(out[i], (values[i] + delayed) / 2) << "frame " << i;
    }
}

// A delay of 0 made a line of no frames and divided by zero; the line is one frame long.
TEST(Flanger, ZeroDelayMakesALineOfOneFrame) {
    auto flanger = MakeStillFlanger(0);
    const auto values = test::MusicLike(100, 1);
    auto bytes = test::Bytes(values);
    flanger.Process(bytes.data(), int32_t(bytes.size()), 16, false);
    const auto out = test::Values(bytes);
    for (size_t i = 1; i < values.size(); ++i)
        ASSERT_EQ(out[i], (values[i] + values[i - 1]) / 2);
}

TEST(Flanger, PhaseInvertSubtractsTheDelayedSignal) {
    auto flanger = MakeStillFlanger(0.001f);
    flanger.SetPhaseInvert(0, true);
    flanger.Init(1, kRate, 0.1f);
    const auto values = test::MusicLike(200, 1);
    auto bytes = test::Bytes(values);
    flanger.Process(bytes.data(), int32_t(bytes.size()), 16, false);
    EXPECT_EQ(test::Values(bytes)[150], (values[150] - values[150 - 44]) / 2);
}

TEST(Flanger, FrequencyKeepsTheSweepDirection) {
    TDCFlanger flanger;
    flanger.SetFrequency(0, 0.5f);
    EXPECT_FLOAT_EQ(flanger.Frequency(0), 0.5f);
    flanger.SetFrequency(10, 0.5f);
    EXPECT_FLOAT_EQ(flanger.Frequency(10), 0.0f);
}

// The coefficient is computed only on frames 0, 20, 40, ...: an oscillator faster by
// rate / 20 hertz agrees with the slow one on exactly those frames, so the two phasers
// give the same output (up to the last bit of the recomputed cosine).
TEST(Phaser, CoefficientChangesOnlyEveryTwentiethFrame) {
    const auto input = test::Bytes(test::MusicLike(8000, 1));
    const auto run = [&](float frequency) {
        TDCPhaser phaser;
        phaser.SetEnabled(true);
        phaser.SetFrequency(0, frequency);
        auto bytes = input;
        phaser.Process(bytes.data(), int32_t(bytes.size()), kRate, 16, 1, false);
        return test::Values(bytes);
    };
    const auto slow = run(1.0f);
    const auto fast = run(1.0f + kRate / 20.0f);
    for (size_t i = 0; i < slow.size(); ++i)
        ASSERT_LE(std::abs(slow[i] - fast[i]), 1) << "frame " << i;
    EXPECT_NE(run(1.0f), run(3.0f));
}

// All wet, no stages and no feedback: the wet signal is the input itself, so a 32-bit
// integer comes back exactly (a single-precision working value would round it to 24
// significant bits).
TEST(Phaser, AllWetWithoutStagesGivesBackEvery32BitValue) {
    const std::vector<int32_t> values = {123456789, -123456789, 2147483647, -2147483647, 1, 16777217};
    std::vector<uint8_t> bytes(values.size() * 4);
    for (size_t i = 0; i < values.size(); ++i)
        Write32(bytes.data() + 4 * i, values[i]);
    TDCPhaser phaser;
    phaser.SetEnabled(true);
    phaser.SetDryWet(0, 255);
    phaser.SetStages(0, 0);
    phaser.SetFeedback(0, 0);
    phaser.Process(bytes.data(), int32_t(bytes.size()), kRate, 32, 1, false);
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(Read32(bytes.data() + 4 * i), values[i]) << "value " << i;
}

// The phaser's steps written out for one 16-bit channel with the default settings:
// memories, coefficient and last output in single precision, everything else double.
std::vector<int16_t> ModelPhaser(const std::vector<int16_t>& input) {
    const double depth = 128, feedback = 40, dryWet = 128, phase = 34.0;
    const double speed = 2 * std::numbers::pi * 1.0 / kRate;
    float memories[24] = {};
    float coefficient = 0, lastOutput = 0;
    std::vector<int16_t> out;
    for (size_t frame = 0; frame < input.size(); ++frame) {
        const double m = input[frame];
        if (frame % 20 == 0) {
            double v = (std::cos(phase + speed * double(frame)) + 1) / 2;
            v = (std::exp(4 * v) - 1) / (std::exp(4.0) - 1);
            coefficient = float(1 - v / 255 * depth);
        }
        double x = m + feedback * lastOutput / 100;
        for (float& z : memories) {
            const double w = z;
            z = float(x + coefficient * w);
            x = w - coefficient * double(z);
        }
        lastOutput = float(x);
        const double mixed = (dryWet * x + m * (255 - dryWet)) / 255;
        out.push_back(int16_t(std::lrint(std::clamp(mixed, -32768.0, 32767.0))));
    }
    return out;
}

TEST(Phaser, DefaultsFollowTheStepsInDoublePrecision) {
    const struct {
        const char* name;
        std::vector<int16_t> input;
    } cases[] = {
        {"constant 30000", std::vector<int16_t>(4000, 30000)},
        {"music", test::MusicLike(4000, 1)},
    };
    for (const auto& c : cases) {
        TDCPhaser phaser;
        phaser.SetEnabled(true);
        auto bytes = test::Bytes(c.input);
        phaser.Process(bytes.data(), int32_t(bytes.size()), kRate, 16, 1, false);
        const auto expected = ModelPhaser(c.input);
        const auto got = test::Values(bytes);
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], expected[i]) << c.name << ", frame " << i;
    }
}

} // namespace
} // namespace tq
