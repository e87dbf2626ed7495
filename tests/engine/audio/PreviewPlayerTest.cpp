#include "engine/audio/PreviewPlayer.h"

#include "PreviewOwner.h"
#include "SinkRecording.h"
#include "engine/shell/Errors.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <thread>

namespace tq {
namespace {

using namespace std::chrono_literals;
using test::CountedFrames;
using test::Describe;
using test::TMonitorRecording;
using test::TOwner;
using PreviewPlayerTest = test::TSinkTest;

// An effect preview over the counting signal whose one setting, Inverted, negates the
// left channel of the blocks made while it is set. Counts the calls that come from
// another thread than the one that made it.
class TCountingSource : public TPreviewSource {
public:
    TCountingSource(int64_t frames, int64_t blockFrames) : frames_(frames), blockFrames_(blockFrames) {}

    void BeginPreview() override {
        NoteThread();
        next_ = 0;
    }
    bool NextPreviewBlock(std::vector<int16_t>& block) override {
        NoteThread();
        if (next_ >= frames_)
            return false;
        const int64_t count = std::min(blockFrames_, frames_ - next_);
        block.resize(static_cast<size_t>(count) * 2);
        for (int64_t i = 0; i < count; ++i) {
            int16_t* frame = &block[static_cast<size_t>(i) * 2];
            test::CountingFrame(next_ + i, frame);
            if (Inverted)
                frame[0] = static_cast<int16_t>(-frame[0]);
        }
        next_ += count;
        ++BlocksMade;
        return true;
    }
    int PreviewChannels() const override { return 2; }
    int PreviewSampleRate() const override { return test::kSinkRate; }

    bool Inverted = false;
    int BlocksMade = 0;
    std::atomic<int> ForeignCalls{0};

private:
    void NoteThread() {
        if (std::this_thread::get_id() != owner_)
            ++ForeignCalls;
    }

    int64_t frames_;
    int64_t blockFrames_;
    int64_t next_ = 0;
    std::thread::id owner_ = std::this_thread::get_id();
};

// Fails like a store that cannot be read once `goodBlocks` blocks were made.
class TFailingSource : public TCountingSource {
public:
    TFailingSource(int64_t frames, int64_t blockFrames, int goodBlocks)
        : TCountingSource(frames, blockFrames), goodBlocks_(goodBlocks) {}
    bool NextPreviewBlock(std::vector<int16_t>& block) override {
        if (BlocksMade == goodBlocks_)
            throw TError(TErrorKind::Io, "Read error: the disk went away");
        return TCountingSource::NextPreviewBlock(block);
    }

private:
    int goodBlocks_;
};

// A tone in one channel at a rate of its own, in blocks.
class TToneSource : public TPreviewSource {
public:
    TToneSource(int sampleRate, double hz, int64_t frames) : rate_(sampleRate), hz_(hz), frames_(frames) {}
    void BeginPreview() override { next_ = 0; }
    bool NextPreviewBlock(std::vector<int16_t>& block) override {
        const int64_t count = std::min<int64_t>(2048, frames_ - next_);
        if (count <= 0)
            return false;
        block.resize(static_cast<size_t>(count));
        for (int64_t i = 0; i < count; ++i)
            block[static_cast<size_t>(i)] =
                static_cast<int16_t>(16000 * std::sin(2 * M_PI * hz_ * (next_ + i) / rate_));
        next_ += count;
        return true;
    }
    int PreviewChannels() const override { return 1; }
    int PreviewSampleRate() const override { return rate_; }

private:
    int rate_;
    double hz_;
    int64_t frames_;
    int64_t next_ = 0;
};

// Which frames of a recording were inverted; the recording's left channel is set
// upright again so that CountedFrames reads the frames.
std::vector<bool> TakeInversion(std::vector<int16_t>& stereo) {
    std::vector<bool> inverted;
    for (size_t i = 0; i + 1 < stereo.size(); i += 2)
        if (stereo[i] != 0 || stereo[i + 1] != 0) {
            inverted.push_back(stereo[i] < 0);
            stereo[i] = static_cast<int16_t>(std::abs(stereo[i]));
        }
    return inverted;
}

// Frames between the first and the last one heard, silence included: a gap shows as more
// frames than were heard.
int64_t HeardSpan(const std::vector<int16_t>& stereo) {
    int64_t first = -1;
    int64_t last = -1;
    for (size_t i = 0; i + 1 < stereo.size(); i += 2)
        if (stereo[i] != 0 || stereo[i + 1] != 0) {
            last = static_cast<int64_t>(i / 2);
            if (first < 0)
                first = last;
        }
    return first < 0 ? 0 : last - first + 1;
}

TEST_F(PreviewPlayerTest, TheBlocksAreHeardInOrderWithoutGapsAndDoneComesOnceAfterTheLast) {
    struct TCase {
        uint16_t latencyMs;
        int64_t blockFrames;
        int64_t frames;
    };
    for (const TCase c : {TCase{50, 8192, 3 * 8192 + 1000}, TCase{200, 8192, 4 * 8192}, TCase{100, 4096, 100},
                          TCase{100, 4096, 5 * 4096 + 7}}) {
        SCOPED_TRACE(std::to_string(c.latencyMs) + " ms latency, " + std::to_string(c.frames) +
                     " frames in blocks of " + std::to_string(c.blockFrames));
        TCountingSource source(c.frames, c.blockFrames);
        TPreviewPlayer player;
        TOwner owner(player);
        TMonitorRecording recording(Monitor(), dir_ / "monitor.raw");
        player.Start(source, -1, c.latencyMs);
        EXPECT_TRUE(player.Playing());
        ASSERT_TRUE(owner.PumpUntilDone(10s));
        EXPECT_FALSE(player.Playing());
        EXPECT_EQ(player.Position(), c.frames);
        // The monitor (fed before the sound counts as heard) already holds the last frame.
        std::this_thread::sleep_for(200ms);
        const auto atDone = CountedFrames(recording.SoFar());
        EXPECT_TRUE(!atDone.empty() && atDone.back() == c.frames - 1) << "at done: " << Describe(atDone);
        owner.PumpFor(300ms);
        EXPECT_EQ(owner.Count(TPlayerEventKind::Done), 1);
        EXPECT_EQ(owner.Count(TPlayerEventKind::Error), 0);

        std::vector<int64_t> all(static_cast<size_t>(c.frames));
        std::iota(all.begin(), all.end(), 0);
        const auto stereo = recording.Finish();
        const auto heard = CountedFrames(stereo);
        EXPECT_TRUE(heard == all) << "heard " << Describe(heard);
        EXPECT_EQ(HeardSpan(stereo), c.frames) << "the output ran dry between blocks";
        EXPECT_EQ(source.ForeignCalls, 0) << "the source was called from the audio thread";
    }
}

// The block playing and one spare are queued when the setting changes; the block asked
// for next carries it. Past that, the output holds up to its latency.
TEST_F(PreviewPlayerTest, ASettingChangedDuringPlayIsHeardWithinTwoBlocks) {
    constexpr int64_t kBlock = 8192;
    constexpr uint16_t kLatencyMs = 100;
    constexpr int64_t kOutputHolds = 2 * test::kSinkRate * kLatencyMs / 1000; // the latency, with room
    TCountingSource source(12 * kBlock, kBlock);
    TPreviewPlayer player;
    TOwner owner(player);
    TMonitorRecording recording(Monitor(), dir_ / "monitor.raw");
    player.Start(source, -1, kLatencyMs);
    ASSERT_TRUE(owner.PumpUntil([&] { return player.Position() > 2 * kBlock + kBlock / 2; }, 5s));
    const int64_t heardAtChange = player.Position();
    const int blocksBeforeChange = source.BlocksMade;
    source.Inverted = true;
    ASSERT_TRUE(owner.PumpUntilDone(10s));

    auto stereo = recording.Finish();
    const auto inverted = TakeInversion(stereo);
    const auto heard = CountedFrames(stereo);
    ASSERT_EQ(heard.size(), static_cast<size_t>(12 * kBlock)) << Describe(heard);
    const auto firstInverted = std::find(inverted.begin(), inverted.end(), true) - inverted.begin();
    const int64_t changeHeardAt = heard[static_cast<size_t>(firstInverted)];
    EXPECT_EQ(changeHeardAt, blocksBeforeChange * kBlock)
        << "the change starts with the next block asked for";
    EXPECT_LE(changeHeardAt - heardAtChange, 2 * kBlock + kOutputHolds)
        << "changed at frame " << heardAtChange;
    EXPECT_TRUE(std::all_of(inverted.begin() + firstInverted, inverted.end(), [](bool i) { return i; }));
}

TEST_F(PreviewPlayerTest, StopEndsThePlayAtOnceWithoutDoneAndAsksForNoMoreBlocks) {
    constexpr int64_t kBlock = 8192;
    TCountingSource source(50 * kBlock, kBlock);
    TPreviewPlayer player;
    TOwner owner(player);
    TMonitorRecording recording(Monitor(), dir_ / "monitor.raw");
    player.Start(source, -1, 100);
    ASSERT_TRUE(owner.PumpUntil([&] { return player.Position() > kBlock; }, 5s));
    const int64_t heardAtStop = player.Position();
    player.Stop();
    EXPECT_FALSE(player.Playing());
    const int blocksAtStop = source.BlocksMade;
    owner.PumpFor(300ms);
    EXPECT_EQ(source.BlocksMade, blocksAtStop);
    EXPECT_TRUE(owner.Events.empty());
    // What the output held when it stopped is dropped, not played out.
    const auto heard = CountedFrames(recording.Finish());
    EXPECT_LE(static_cast<int64_t>(heard.size()), heardAtStop + kBlock) << Describe(heard);
}

// The dialog may press Preview again before it took the last play's Done.
TEST_F(PreviewPlayerTest, AStartAfterAnUntakenDoneIsNotCutShortByIt) {
    TCountingSource first(8192, 8192);
    TPreviewPlayer player;
    player.Start(first, -1, 50);
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (player.Playing() && std::chrono::steady_clock::now() < until) {
        player.Pump();
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_FALSE(player.Playing());

    TCountingSource second(6 * 8192, 8192);
    TOwner owner(player);
    player.Start(second, -1, 50);
    ASSERT_TRUE(owner.PumpUntilDone(10s));
    EXPECT_EQ(second.BlocksMade, 6);
    EXPECT_EQ(player.Position(), 6 * 8192);
}

TEST_F(PreviewPlayerTest, TheVolumeScalesWhatIsHeard) {
    TCountingSource source(2 * 8192, 8192);
    TPreviewPlayer player;
    TOwner owner(player);
    player.SetVolume(-2000); // -20 dB: a tenth
    TMonitorRecording recording(Monitor(), dir_ / "monitor.raw");
    player.Start(source, -1, 100);
    ASSERT_TRUE(owner.PumpUntilDone(5s));
    const auto stereo = recording.Finish();
    int16_t loudest = 0;
    for (size_t i = 0; i < stereo.size(); i += 2)
        loudest = std::max(loudest, stereo[i]);
    EXPECT_NEAR(loudest, 16384 / 10, 2);
}

TEST_F(PreviewPlayerTest, ASourceThatFailsDuringPlayEndsItWithItsMessageAndNoDone) {
    TFailingSource source(20 * 8192, 8192, 3);
    TPreviewPlayer player;
    TOwner owner(player);
    player.Start(source, -1, 100);
    ASSERT_TRUE(owner.PumpUntil([&] { return !owner.Events.empty(); }, 5s));
    EXPECT_FALSE(player.Playing());
    owner.PumpFor(300ms);
    ASSERT_EQ(owner.Events.size(), 1u);
    EXPECT_EQ(owner.Events[0].Kind, TPlayerEventKind::Error);
    EXPECT_EQ(owner.Events[0].Text, "Read error: the disk went away");
}

// A mono document at a low rate plays at its own speed: a second of a 1 kHz tone at
// 11025 Hz is a second of 1 kHz on the 44.1 kHz sink, in both of its channels.
TEST_F(PreviewPlayerTest, AMonoSourcePlaysAtItsOwnRate) {
    TToneSource source(11025, 1000, 11025);
    TPreviewPlayer player;
    TOwner owner(player);
    TMonitorRecording recording(Monitor(), dir_ / "monitor.raw");
    player.Start(source, -1, 100);
    ASSERT_TRUE(owner.PumpUntilDone(5s));
    const auto stereo = recording.Finish();
    for (int channel : {0, 1}) {
        int64_t loud = 0;
        for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2)
            loud += std::abs(stereo[i]) > 2000;
        EXPECT_NEAR(static_cast<double>(loud), 0.92 * test::kSinkRate, 0.05 * test::kSinkRate) << channel;
    }
}

TEST_F(PreviewPlayerTest, AMissingDeviceIsAClearError) {
    TCountingSource source(8192, 8192);
    TPreviewPlayer player;
    EXPECT_THROW(player.Start(source, 100000, 100), TError);
    EXPECT_FALSE(player.Playing());
}

} // namespace
} // namespace tq
