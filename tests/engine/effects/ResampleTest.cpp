/*
 * Resampling is tested on one-second 1 kHz sine documents at three rate pairs, mono and stereo.
 * Each case runs "resample", then checks that the frame count, sample rate, cursor and view end
 * scale by the rate ratio. It also checks that the middle half stays within 100 of an ideal sine
 * at the new rate. Undo must restore the exact bytes and state, and redo must reproduce the
 * resampled bytes.
 */
#include "EffectFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace tq::test {
namespace {

// Amplitude 10000 at 1 kHz, the same value written to every channel of a frame, so the result
// holds frames × channels interleaved values.
std::vector<int16_t> Sine(int64_t frames, int rate, int channels) {
    std::vector<int16_t> values;
    for (int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            values.push_back(static_cast<int16_t>(std::lround(
                10000 * std::sin(2 * std::numbers::pi * 1000.0 * static_cast<double>(i) / rate))));
    return values;
}

// Largest difference from the ideal sine away from the ends, where the filter settles.
int MiddleError(const std::vector<int16_t>& values, int rate, int channels) {
    // The ideal is built with the output's frame count at the output rate, so ideal[i] lines up
    // with values[i] for every interleaved index.
    const auto ideal = Sine(static_cast<int64_t>(values.size()) / channels, rate, channels);
    int error = 0;
    // Only the second and third quarters of the interleaved values are compared.
    for (size_t i = values.size() / 4; i < values.size() * 3 / 4; ++i)
        error = std::max(error, std::abs(values[i] - ideal[i]));
    return error;
}

TEST(Resample, ChangesLengthRateViewAndCursorAndUndoRestoresThem) {
    struct Case {
        int from;
        int to;
        bool stereo;
    };
    for (const Case c : {Case{44100, 22050, false}, Case{8000, 16000, true}, Case{48000, 44100, true}}) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        const int channels = c.stereo ? 2 : 1;
        const int64_t frames = c.from; // one second
        TEffectDocument document(frames, c.stereo);
        const auto input = Sine(frames, c.from, channels);
        document.SetValues(input);
        document.State().SetSampleRate(c.from);
        document.State().SetView(0, frames);
        document.State().SetCursor(frames / 2);
        const auto original = document.Bytes();

        ASSERT_TRUE(document.Run("resample", {c.to}));
        // For example, 48000 frames at 48000 → 44100 give 44100 frames, and 8000 → 16000 give
        // 16000.
        const int64_t newFrames = std::lround(static_cast<double>(frames) * c.to / c.from);
        EXPECT_EQ(document.State().SampleCount(), newFrames);
        EXPECT_EQ(document.State().GetData().SampleRate, c.to);
        // The cursor keeps its relative place: 24000 of 48000 frames is expected at 22050 of
        // 44100.
        EXPECT_EQ(document.State().Cursor(), newFrames / 2);
        EXPECT_EQ(document.State().ViewEnd(), newFrames);
        EXPECT_LT(MiddleError(document.Values(), c.to, channels), 100);
        // Kept so redo can be checked byte for byte against the first run.
        const auto resampled = document.Bytes();

        ASSERT_TRUE(document.State().Undo());
        EXPECT_EQ(document.Bytes(), original);
        EXPECT_EQ(document.State().GetData().SampleRate, c.from);
        EXPECT_EQ(document.State().Cursor(), frames / 2);
        EXPECT_EQ(document.State().ViewEnd(), frames);
        ASSERT_TRUE(document.State().Redo());
        EXPECT_EQ(document.Bytes(), resampled);
        EXPECT_EQ(document.State().GetData().SampleRate, c.to);
    }
}

} // namespace
} // namespace tq::test
