#include "engine/audio/Player.h"
#include "engine/shell/Errors.h"

#include "SinkRecording.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <numeric>
#include <thread>

namespace tq {
namespace {

using namespace std::chrono_literals;
using test::CountedFrames;
using test::Describe;
using test::TMonitorRecording;
constexpr int kRate = test::kSinkRate;

// A stereo store file: a tone of the given frequency in each channel (0 Hz: silence).
void WriteToneStore(const std::filesystem::path& file, double seconds, double leftHz, double rightHz) {
    std::ofstream out(file, std::ios::binary);
    const auto frames = static_cast<int64_t>(seconds * kRate);
    for (int64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const int16_t frame[2] = {static_cast<int16_t>(leftHz > 0 ? 16000 * std::sin(2 * M_PI * leftHz * t) : 0),
                                  static_cast<int16_t>(rightHz > 0 ? 16000 * std::sin(2 * M_PI * rightHz * t) : 0)};
        out.write(reinterpret_cast<const char*>(frame), sizeof frame);
    }
}

// Power of one frequency in one channel of interleaved stereo (Goertzel), per sample.
double PowerAt(const std::vector<int16_t>& stereo, int channel, double hz) {
    const double coeff = 2 * std::cos(2 * M_PI * hz / kRate);
    double s1 = 0, s2 = 0;
    const size_t frames = stereo.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        const double s = stereo[i * 2 + static_cast<size_t>(channel)] + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return (s1 * s1 + s2 * s2 - coeff * s1 * s2) / static_cast<double>(frames * frames);
}

double Rms(const std::vector<int16_t>& stereo, int channel) {
    double sum = 0;
    const size_t frames = stereo.size() / 2;
    for (size_t i = 0; i < frames; ++i)
        sum += std::pow(stereo[i * 2 + static_cast<size_t>(channel)], 2);
    return frames ? std::sqrt(sum / static_cast<double>(frames)) : 0;
}

bool WaitForEvent(TPlayer& player, TPlayerEventKind kind, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        for (const auto& event : player.TakeEvents())
            if (event.Kind == kind)
                return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

using PlayerTest = test::TSinkTest;

TEST_F(PlayerTest, AToneArrivesOnTheSinkMonitorAndTheFocusPicksTheChannel) {
    struct TCase {
        uint8_t focus;
        bool leftHeard;
        bool rightHeard;
    };
    const auto store = dir_ / "tone.wfc";
    WriteToneStore(store, 1.0, 1000, 1500);
    for (const TCase c : {TCase{2, true, true}, TCase{1, false, true}, TCase{0, true, false}}) {
        TPlayer player;
        player.SetSource(store, 2, kRate);
        player.SetDevice(-1, 100);
        player.SetChannelFocus(c.focus);
        TMonitorRecording recording(Monitor(), dir_ / "monitor.raw");
        player.Play(0, -1);
        EXPECT_EQ(player.Status(), TPlayerStatus::Playing);
        ASSERT_TRUE(WaitForEvent(player, TPlayerEventKind::Done, 5s)) << "focus " << int(c.focus);
        EXPECT_EQ(player.Status(), TPlayerStatus::Idle);
        const auto heard = recording.Finish();
        ASSERT_GT(heard.size(), kRate) << "the monitor recorded almost nothing";
        // The tone's own frequency dominates a channel that is heard; a muted one is silent.
        EXPECT_EQ(PowerAt(heard, 0, 1000) > 100 * PowerAt(heard, 0, 700), c.leftHeard) << int(c.focus);
        EXPECT_EQ(PowerAt(heard, 1, 1500) > 100 * PowerAt(heard, 1, 700), c.rightHeard) << int(c.focus);
        if (!c.leftHeard) {
            EXPECT_LT(Rms(heard, 0), 50);
        }
        if (!c.rightHeard) {
            EXPECT_LT(Rms(heard, 1), 50);
        }
    }
}

// Frames of one channel louder than a threshold: how long a tone was heard.
int64_t LoudFrames(const std::vector<int16_t>& stereo, int channel) {
    int64_t loud = 0;
    for (size_t i = 0; i < stereo.size() / 2; ++i)
        loud += std::abs(stereo[i * 2 + static_cast<size_t>(channel)]) > 2000;
    return loud;
}

// The output holds what it was handed for a while; wait until the frame heard passes a test.
template <typename TTest>
bool WaitForPosition(TPlayer& player, TTest test) {
    const auto until = std::chrono::steady_clock::now() + 5s;
    for (;;) {
        if (test(player.Position()))
            return true;
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(5ms);
    }
}

bool WaitUntilPast(TPlayer& player, int64_t frame) {
    return WaitForPosition(player, [frame](int64_t position) { return position > frame; });
}

TEST_F(PlayerTest, PlaysOnlyTheRangeAndMeasuresPeaks) {
    const auto store = dir_ / "tone.wfc";
    WriteToneStore(store, 3.0, 1000, 0);
    TPlayer player;
    player.SetSource(store, 2, kRate);
    player.SetDevice(-1, 100);
    TMonitorRecording recording(Monitor(), dir_ / "monitor.raw");
    player.Play(kRate, kRate + kRate / 2); // half a second from 1 s
    ASSERT_TRUE(WaitUntilPast(player, kRate));
    const TPeaks peaks = player.Peaks();
    EXPECT_GT(peaks.Left, 15000);
    EXPECT_EQ(peaks.Right, 0);
    ASSERT_TRUE(WaitForEvent(player, TPlayerEventKind::Done, 5s));
    EXPECT_LE(player.Position(), kRate + kRate / 2);
    const auto heard = recording.Finish();
    // Most of a sine's samples are loud: the tone played for its half second, never longer.
    const int64_t loud = LoudFrames(heard, 0);
    EXPECT_GT(loud, kRate * 2 / 5);
    EXPECT_LE(loud, kRate / 2);
}

// A stereo store of the counting signal.
void WriteCountingStore(const std::filesystem::path& file, int64_t frames) {
    std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
    for (int64_t i = 0; i < frames; ++i)
        test::CountingFrame(i, &samples[static_cast<size_t>(i) * 2]);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()),
               static_cast<std::streamsize>(samples.size() * 2));
}

TEST_F(PlayerTest, EveryFrameOfTheRangeIsHeardBeforeDone) {
    struct TCase {
        uint16_t latencyMs;
        int64_t start;
        int64_t end;
    };
    constexpr int64_t kShort = kRate * 30 / 1000; // shorter than any latency
    constexpr int64_t kLong = kRate * 3 / 2;
    const auto store = dir_ / "counting.wfc";
    WriteCountingStore(store, 3 * kRate);
    for (const TCase c : {TCase{50, 5000, 5000 + kShort}, TCase{250, 7000, 7000 + kShort},
                          TCase{50, 1000, 1000 + kLong}, TCase{200, 3000, 3000 + kLong}}) {
        SCOPED_TRACE(std::to_string(c.latencyMs) + " ms latency, frames " + std::to_string(c.start) + " to " +
                     std::to_string(c.end));
        TPlayer player;
        player.SetSource(store, 2, kRate);
        player.SetDevice(-1, c.latencyMs);
        TMonitorRecording recording(Monitor(), dir_ / "monitor.raw");
        player.Play(c.start, c.end);
        ASSERT_TRUE(WaitForEvent(player, TPlayerEventKind::Done, 10s));
        // The play line ends on the range's end, and the monitor (which the null sink feeds
        // before the sound counts as heard) already holds the last frame, give or take the
        // recorder's own delay.
        EXPECT_EQ(player.Position(), c.end);
        std::this_thread::sleep_for(200ms);
        const auto atDone = CountedFrames(recording.SoFar());
        EXPECT_TRUE(!atDone.empty() && atDone.back() == c.end - 1) << "at done: " << Describe(atDone);

        std::vector<int64_t> range(static_cast<size_t>(c.end - c.start));
        std::iota(range.begin(), range.end(), c.start);
        const auto heard = CountedFrames(recording.Finish());
        EXPECT_TRUE(heard == range) << "heard " << Describe(heard);
    }
}

TEST_F(PlayerTest, PauseHoldsThePositionAndStopQueuesNoDone) {
    const auto store = dir_ / "tone.wfc";
    WriteToneStore(store, 8.0, 440, 440);
    TPlayer player;
    player.SetSource(store, 2, kRate);
    player.SetDevice(-1, 100);
    player.Play(0, -1);
    ASSERT_TRUE(WaitUntilPast(player, 0));
    player.Pause();
    EXPECT_EQ(player.Status(), TPlayerStatus::Paused);
    std::this_thread::sleep_for(600ms); // what the output already held is still heard
    const int64_t held = player.Position();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(player.Position(), held);
    player.Resume();
    EXPECT_TRUE(WaitUntilPast(player, held));

    const int64_t before = player.Position();
    player.Jump(kRate / 2); // fast forward: half a second
    EXPECT_TRUE(WaitUntilPast(player, before + kRate / 2));
    const int64_t ahead = player.Position();
    player.Jump(-kRate / 2); // rewind: heard once the output has played what it held
    EXPECT_TRUE(WaitForPosition(player, [ahead](int64_t position) { return position < ahead; }));

    player.Stop();
    EXPECT_EQ(player.Status(), TPlayerStatus::Idle);
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(player.TakeEvents().empty());
}

TEST_F(PlayerTest, AMissingDeviceIsAClearError) {
    const auto store = dir_ / "tone.wfc";
    WriteToneStore(store, 0.1, 440, 440);
    TPlayer player;
    player.SetSource(store, 2, kRate);
    player.SetDevice(100000, 100);
    EXPECT_THROW(player.Play(0, -1), TError);
    EXPECT_EQ(player.Status(), TPlayerStatus::Idle);
}

} // namespace
} // namespace tq
