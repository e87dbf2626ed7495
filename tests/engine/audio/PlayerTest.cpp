#include "engine/audio/Player.h"
#include "engine/shell/Errors.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace tq {
namespace {

using namespace std::chrono_literals;
constexpr int kRate = 44100;

bool SoundServerAnswers() { return std::system("pactl info >/dev/null 2>&1") == 0; }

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

// Records what reaches the default sink's monitor into a raw stereo 16-bit file.
class TMonitorRecording {
public:
    explicit TMonitorRecording(const std::filesystem::path& file) : file_(file) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> args = {"parec", "-d", "@DEFAULT_MONITOR@", "--raw", "--format=s16le",
                                         "--rate=44100", "--channels=2", "--latency-msec=20"};
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawnp(&pid_, "parec", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        std::this_thread::sleep_for(300ms); // let the recorder connect before anything plays
    }
    // The null sink hands audio to its monitor up to two seconds after the output took it.
    std::vector<int16_t> Finish() {
        std::this_thread::sleep_for(2500ms);
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        const auto bytes = test::ReadAll(file_);
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

private:
    std::filesystem::path file_;
    pid_t pid_ = 0;
};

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

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SoundServerAnswers())
            GTEST_SKIP() << "no sound server (scripts/sound-server.sh starts one)";
    }
    test::TTempDir dir_;
};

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
        TMonitorRecording recording(dir_ / "monitor.raw");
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

// The sound server may hold the first blocks back; wait until the reader moves.
bool WaitUntilPast(TPlayer& player, int64_t frame) {
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (player.Position() <= frame && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    return player.Position() > frame;
}

TEST_F(PlayerTest, PlaysOnlyTheRangeAndMeasuresPeaks) {
    const auto store = dir_ / "tone.wfc";
    WriteToneStore(store, 3.0, 1000, 0);
    TPlayer player;
    player.SetSource(store, 2, kRate);
    player.SetDevice(-1, 100);
    TMonitorRecording recording(dir_ / "monitor.raw");
    player.Play(kRate, kRate + kRate / 2); // half a second from 1 s
    ASSERT_TRUE(WaitUntilPast(player, kRate));
    const TPeaks peaks = player.Peaks();
    EXPECT_GT(peaks.Left, 15000);
    EXPECT_EQ(peaks.Right, 0);
    ASSERT_TRUE(WaitForEvent(player, TPlayerEventKind::Done, 5s));
    EXPECT_LE(player.Position(), kRate + kRate / 2);
    const auto heard = recording.Finish();
    // The null sink may drop the tail of a short stream, so this bounds what was heard:
    // some of the tone, never more than the half second of the range.
    const int64_t loud = LoudFrames(heard, 0);
    EXPECT_GT(loud, kRate / 10);
    EXPECT_LE(loud, kRate / 2);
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
    std::this_thread::sleep_for(100ms);
    const int64_t held = player.Position();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(player.Position(), held);
    player.Resume();
    EXPECT_TRUE(WaitUntilPast(player, held));

    const int64_t before = player.Position();
    player.Jump(kRate / 2); // fast forward: half a second
    EXPECT_TRUE(WaitUntilPast(player, before + kRate / 2));
    const int64_t ahead = player.Position();
    player.Jump(-kRate / 2); // rewind
    std::this_thread::sleep_for(150ms);
    EXPECT_LT(player.Position(), ahead);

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
