/*
 * Tests the recorder against a live sound-server sink. Each fixture test plays a generated signal
 * into its own sink, points capture at that sink's monitor, and pumps the player and the recorder
 * in short sleeps so that blocks move. Takes are read back as samples and checked for level,
 * frequency, continuity and placement in a document. Other tests check which calls each recorder
 * state refuses, and the PlayDone event. Two tests without a sink check how take files are named
 * and deleted, and how ticks are formatted.
 */
#include "engine/recorder/Recorder.h"

#include "engine/audio/SinkRecording.h"
#include "engine/document/DocumentState.h"
#include "engine/edit/EditCommands.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <numbers>
#include <thread>

namespace tq {
namespace {

using namespace std::chrono_literals;
using test::CountedFrames;
using test::Describe;
using test::kSinkRate;

// Plays into the test's sink: a stereo sine, or the counting signal whose every frame
// is unique, so a recording of its monitor shows any frame lost or doubled.
class TSignal final : public TPreviewSource {
public:
    TSignal(int64_t frames, double hertz) : frames_(frames), hertz_(hertz) {}
    void BeginPreview() override { next_ = 0; }
    bool NextPreviewBlock(std::vector<int16_t>& block) override {
        // A block holds at most 2048 frames and the last holds what remains: 5000 frames give
        // 2048, 2048 and 904, then false.
        const int64_t count = std::min<int64_t>(2048, frames_ - next_);
        if (count <= 0)
            return false;
        // Interleaved stereo, so count frames take count * 2 samples.
        block.resize(static_cast<size_t>(count * 2));
        for (int64_t i = 0; i < count; ++i)
            Frame(next_ + i, &block[static_cast<size_t>(i * 2)]);
        next_ += count;
        return true;
    }
    int PreviewChannels() const override { return 2; }
    int PreviewSampleRate() const override { return kSinkRate; }

private:
    void Frame(int64_t frame, int16_t* samples) const {
        // A hertz of zero selects the counting signal instead of a sine.
        if (hertz_ == 0)
            return test::CountingFrame(frame, samples);
        // Both channels get the same sample of a sine with amplitude kToneLevel, so the recorder's
        // peaks should come near 10000.
        samples[0] = samples[1] = static_cast<int16_t>(
            std::lround(kToneLevel * std::sin(2 * std::numbers::pi * hertz_ * frame / kSinkRate)));
    }

    int64_t frames_;
    double hertz_;
    // BeginPreview resets this, so a signal played again starts at frame 0.
    int64_t next_ = 0;

public:
    static constexpr double kToneLevel = 10000;
};

// Each test plays into a sink of its own and records that sink's monitor: the capture
// device is the sound server's default source, which PULSE_SOURCE names.
class RecorderTest : public test::TSinkTest {
protected:
    void SetUp() override {
        TSinkTest::SetUp();
        // A skipped or failed base setup leaves no monitor to name.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The overwrite flag 1 replaces any value inherited from the environment; it must be set
        // before a recorder opens its capture.
        setenv("PULSE_SOURCE", Monitor().c_str(), 1);
    }
    // Unset so that later tests in the same process do not capture from this test's sink.
    void TearDown() override { unsetenv("PULSE_SOURCE"); }

    // Plays the signal and keeps both the signal's player and the recorder pumped.
    void Play(TSignal& signal) { player_.Start(signal, -1, 100); }
    void PumpFor(TRecorder& recorder, std::chrono::milliseconds time) {
        // Each pass sleeps 20 ms and then pumps, so a 500 ms call pumps about 25 times.
        for (auto end = std::chrono::steady_clock::now() + time; std::chrono::steady_clock::now() < end;) {
            std::this_thread::sleep_for(20ms);
            player_.Pump();
            // Events from every pump are kept, so a test can check afterwards what was reported.
            for (const TRecorderEvent& event : recorder.Pump())
                events_.push_back(event);
        }
    }
    std::vector<int16_t> Take(const TRecorder& recorder) { return test::ReadSamples(recorder.TakeFile()); }

    TPreviewPlayer player_;
    std::vector<TRecorderEvent> events_;
};

// The frames of the counting signal in a take, and whether they follow on without a gap.
void ExpectUnbroken(const std::vector<int16_t>& take) {
    const std::vector<int64_t> frames = CountedFrames(take);
    // At least a quarter second of counted frames is required, so a nearly empty take cannot pass
    // just because it has no gaps.
    ASSERT_GT(frames.size(), static_cast<size_t>(kSinkRate / 4)) << Describe(frames);
    // Each frame number must be one more than the last: a lost frame shows as a jump of two or
    // more, a doubled one as a repeat.
    for (size_t i = 1; i < frames.size(); ++i)
        ASSERT_EQ(frames[i], frames[i - 1] + 1) << "at " << i << ": " << Describe(frames);
}

TEST_F(RecorderTest, ATakeOfAToneIsInsertedAtTheCursorAndUndone) {
    TSignal tone(kSinkRate * 8, 1000);
    Play(tone);
    TRecorder recorder(dir_.Path(), kSinkRate, 2);
    // Half a second of pumping before Record lets the tone reach the monitor before the take
    // starts.
    PumpFor(recorder, 500ms);
    ASSERT_TRUE(recorder.Record());
    PumpFor(recorder, 1500ms);
    // Read before Stop, because stopping zeroes the meter.
    const TPeaks peaks = recorder.Peaks();
    recorder.Stop();
    EXPECT_NEAR(peaks.Left, TSignal::kToneLevel, 200);
    EXPECT_NEAR(peaks.Right, TSignal::kToneLevel, 200);
    EXPECT_EQ(recorder.Peaks().Left, 0) << "the meter is zeroed at stop";
    ASSERT_TRUE(recorder.HasRecording());
    const std::vector<int16_t> take = Take(recorder);

    // A stereo document of constant frames, the cursor in its middle.
    const int64_t before = 5000;
    auto store = CreateEmptyStore(dir_ / "File1.wfc");
    // 20000 samples of value 7 are 10000 stereo frames, and the byte count is twice the sample
    // count.
    const std::vector<int16_t> old(before * 4, 7);
    store->Write(old.data(), static_cast<int64_t>(old.size() * 2));
    TDocumentState document;
    document.AttachData({store.get(), 1, "(WAVE) PCM", 16, kSinkRate});
    // Frame 5000, halfway through the 10000 frames.
    document.SetCursor(before);
    ASSERT_TRUE(RecordingInsertCommand(document, recorder.TakeFile()));

    // The take is interleaved stereo, so two samples make one frame.
    const int64_t takeFrames = static_cast<int64_t>(take.size() / 2);
    ASSERT_EQ(document.SampleCount(), before * 2 + takeFrames);
    std::vector<int16_t> inserted(take.size());
    // Byte offset of frame 5000: 5000 frames × 2 channels × 2 bytes = 20000.
    store->SetPosition(before * 4);
    store->ReadBuffer(inserted.data(), static_cast<int64_t>(inserted.size() * 2));
    EXPECT_EQ(inserted, take);
    // The tone's last half second: a 1000 Hz sine crosses zero 2000 times a second.
    int crossings = 0;
    // kSinkRate samples counted back from the end are half a second of stereo frames.
    const size_t from = inserted.size() - kSinkRate; // stereo: half a second of frames
    // Stepping by 2 reads only the left channel, and counts sign changes between successive left
    // samples.
    for (size_t i = from + 2; i < inserted.size(); i += 2)
        crossings += (inserted[i - 2] < 0) != (inserted[i] < 0);
    // Half a second of a 1000 Hz sine gives 1000 crossings; 10 either way are allowed.
    EXPECT_NEAR(crossings, 1000, 10);

    // Undo removes the take, leaving the 10000 original frames.
    document.Undo();
    EXPECT_EQ(document.SampleCount(), before * 2);
}

TEST_F(RecorderTest, StopLosesNothingAndRecordingAgainAppends) {
    TSignal counting(kSinkRate * 10, 0);
    Play(counting);
    TRecorder recorder(dir_.Path(), kSinkRate, 2);
    PumpFor(recorder, 500ms);
    ASSERT_TRUE(recorder.Record());
    PumpFor(recorder, 1000ms);
    recorder.Stop();
    // The take's length is fixed at Stop; it must not change while the test then waits 300 ms.
    const int64_t first = recorder.TakeFrames();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(recorder.TakeFrames(), first) << "a block reached the take after Stop";
    const std::vector<int16_t> firstPart = Take(recorder);
    ExpectUnbroken(firstPart);

    // Played back and left at a pause in the middle, the take still grows at its end.
    ASSERT_TRUE(recorder.PlayPause());
    PumpFor(recorder, 300ms);
    ASSERT_TRUE(recorder.PlayPause());
    EXPECT_EQ(recorder.State(), TRecorderState::Paused);
    EXPECT_FALSE(recorder.Record()) << "recording waits until playback has stopped";
    // Stop ends the paused playback, and after it Record is accepted again.
    recorder.Stop();
    ASSERT_TRUE(recorder.Record());
    PumpFor(recorder, 1000ms);
    recorder.Stop();
    const std::vector<int16_t> whole = Take(recorder);
    // The second recording must add more than kSinkRate samples, that is more than half a second
    // of stereo frames.
    ASSERT_GT(whole.size(), firstPart.size() + kSinkRate);
    // The first take is an unchanged prefix of the whole, so the new recording was appended.
    EXPECT_TRUE(std::equal(firstPart.begin(), firstPart.end(), whole.begin()));
    // Only the appended part is checked, since the counting signal moved on between the two
    // recordings.
    ExpectUnbroken({whole.begin() + static_cast<ptrdiff_t>(firstPart.size()), whole.end()});
    EXPECT_EQ(recorder.Overruns(), 0);
    // Playback was stopped before its end, so no PlayDone was reported.
    EXPECT_TRUE(events_.empty());
}

TEST_F(RecorderTest, ClosingDuringCaptureKeepsAWholeTake) {
    TSignal counting(kSinkRate * 6, 0);
    Play(counting);
    std::filesystem::path takeFile;
    {
        TRecorder mono(dir_.Path(), kSinkRate, 1);
        takeFile = mono.TakeFile();
        PumpFor(mono, 300ms);
        ASSERT_TRUE(mono.Record());
        PumpFor(mono, 800ms);
    }
    ASSERT_TRUE(std::filesystem::exists(takeFile));
    const auto size = std::filesystem::file_size(takeFile);
    // More than kSinkRate bytes, which is half a second of mono 16-bit audio.
    EXPECT_GT(size, static_cast<uintmax_t>(kSinkRate));
    std::this_thread::sleep_for(300ms);
    // An unchanged size after 300 ms shows that nothing was written after the recorder was
    // destroyed.
    EXPECT_EQ(std::filesystem::file_size(takeFile), size) << "the capture outlived its recorder";
}

TEST_F(RecorderTest, PlaybackEndsWithDoneAndPlayIsRefusedWhileRecording) {
    TRecorder recorder(dir_.Path(), kSinkRate, 2);
    ASSERT_TRUE(recorder.Record());
    // While recording, both playback and Clear are refused.
    EXPECT_FALSE(recorder.PlayPause());
    EXPECT_FALSE(recorder.Clear());
    PumpFor(recorder, 400ms);
    recorder.Stop();
    ASSERT_TRUE(recorder.PlayPause());
    EXPECT_EQ(recorder.State(), TRecorderState::Playing);
    // The 400 ms take plays to its end within 1500 ms, which must report exactly one PlayDone and
    // return the state to Idle.
    PumpFor(recorder, 1500ms);
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].Kind, TRecorderEventKind::PlayDone);
    EXPECT_EQ(recorder.State(), TRecorderState::Idle);
}

TEST(RecorderTakeTest, AnEmptyTakeIsDeletedAndClearStartsANewOne) {
    test::TTempDir dir;
    std::filesystem::path first;
    std::filesystem::path second;
    {
        // No sink is needed, since only the take files are checked.
        TRecorder recorder(dir.Path(), 22050, 1);
        first = recorder.TakeFile();
        EXPECT_EQ(first.filename().string().substr(0, 3), "Rec");
        EXPECT_EQ(first.extension(), ".wfc");
        ASSERT_TRUE(std::filesystem::exists(first));
        // 300 bytes make the take non-empty, so HasRecording becomes true and Clear must delete
        // this file and name a new one.
        test::WriteAll(first, std::string(300, 'x'));
        EXPECT_TRUE(recorder.HasRecording());
        ASSERT_TRUE(recorder.Clear());
        second = recorder.TakeFile();
        EXPECT_NE(second, first);
        EXPECT_FALSE(std::filesystem::exists(first));
        EXPECT_FALSE(recorder.HasRecording());
    }
    // The second take never got data, so destroying the recorder deleted it.
    EXPECT_FALSE(std::filesystem::exists(second)) << "an empty take outlived the recorder";
}

TEST(RecorderTakeTest, TickTextCountsHoursMinutesSeconds) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "00:00:00"}, {9, "00:00:00"}, {10, "00:00:01"}, {600, "00:01:00"}, {36000 + 610, "01:01:01"}};
    for (const auto& [ticks, text] : cases)
        EXPECT_EQ(TickText(ticks), text) << ticks;
}

} // namespace
} // namespace tq
