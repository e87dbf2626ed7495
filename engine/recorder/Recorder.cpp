/*
 * Drives one take file through recording and playback. Record opens the file for appending and
 * hands AppendToTake to the capture thread. PlayPause starts, pauses or resumes the player over a
 * take source that reads the same file. Pump, on the window's thread, turns what the streams
 * reported into events and stops a recording whose write failed. The state, the peaks and the
 * write-failed flag are shared with the capture thread as atomics; the error text is set before
 * the flag and read only after it.
 */
#include "engine/recorder/Recorder.h"

#include "engine/diagnostics/EventLog.h"
#include "engine/document/SelRegion.h"
#include "engine/document/Stream.h"
#include "engine/shell/Errors.h"
#include "engine/shell/Stamps.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace tq {

TRecorder::TRecorder(std::filesystem::path tempFolder, int sampleRate, int channels)
    : tempFolder_(std::move(tempFolder)), sampleRate_(sampleRate), channels_(channels),
      source_({}, channels, sampleRate) {
    // The take file must exist here, because Record opens it without O_CREAT.
    NewTake();
}

TRecorder::~TRecorder() {
    // Stop comes first so no stream still writes into the take while DeleteEmptyTake measures it.
    Stop();
    DeleteEmptyTake();
}

void TRecorder::SetDevices(int captureDevice, int playbackDevice, uint16_t latencyMs) {
    capture_.SetDevice(captureDevice);
    playbackDevice_ = playbackDevice;
    latencyMs_ = latencyMs;
}

bool TRecorder::Record() {
    if (state_ != TRecorderState::Idle)
        return false;
    // Appending, so a take recorded in parts keeps every part whatever was played back.
    takeHandle_ = open(takeFile_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (takeHandle_ < 0)
        throw TError(TErrorKind::Io, takeFile_.string() + ": " + SystemText(errno));
    // Cleared so that a failed write from an earlier recording does not stop this one at the next
    // Pump.
    writeFailed_ = false;
    try {
        // The callback runs on the capture thread for each captured block.
        capture_.Start(channels_, sampleRate_, [this](const int16_t* samples, int64_t frames) {
            return AppendToTake(samples, frames);
        });
    } catch (...) {
        // A device that cannot be opened leaves the handle closed and the state Idle before the
        // error goes on.
        close(takeHandle_);
        takeHandle_ = -1;
        throw;
    }
    state_ = TRecorderState::Recording;
    return true;
}

bool TRecorder::PlayPause() {
    switch (state_.load()) {
    case TRecorderState::Recording:
        return false;
    case TRecorderState::Idle:
        // From Idle, playback begins at the take's first frame and the play time restarts at 0.
        source_.SetStartFrame(0);
        player_.Start(source_, playbackDevice_, latencyMs_);
        playTicks_ = 0;
        break;
    case TRecorderState::Paused:
        // Resuming keeps the start frame saved at the pause, so playback goes on where it stopped.
        player_.Start(source_, playbackDevice_, latencyMs_);
        break;
    case TRecorderState::Playing:
        // The start advances by the player's position, clamped to the take: start 1000, position
        // 500 and a 1200-frame take give 1200.
        source_.SetStartFrame(std::min(TakeFrames(), source_.StartFrame() + player_.Position()));
        player_.Stop();
        ZeroMeter();
        state_ = TRecorderState::Paused;
        return true;
    }
    state_ = TRecorderState::Playing;
    return true;
}

void TRecorder::Stop() {
    if (state_ == TRecorderState::Recording)
        StopRecording();
    else if (state_ != TRecorderState::Idle)
        StopPlaying();
}

bool TRecorder::Clear() {
    if (state_ != TRecorderState::Idle)
        return false;
    std::error_code ignored;
    // A failed removal is ignored; the new take is made regardless.
    std::filesystem::remove(takeFile_, ignored);
    NewTake();
    recordTicks_ = 0;
    return true;
}

std::vector<TRecorderEvent> TRecorder::Pump() {
    std::vector<TRecorderEvent> events;
    player_.Pump();
    TakePlayerEvents(events);
    TakeCaptureEvents(events);
    // Only a recording that is still running is stopped and reported; StopRecording leaves
    // Recording, so the error is reported once.
    if (writeFailed_ && state_ == TRecorderState::Recording) {
        StopRecording();
        events.push_back({TRecorderEventKind::RecordError, writeError_});
    }
    return events;
}

void TRecorder::SetWakeup(std::function<void()> wakeup) {
    // This copy is what AppendToTake calls from the capture thread after a failed write.
    wakeup_ = wakeup;
    player_.SetWakeup(wakeup);
    capture_.SetWakeup(std::move(wakeup));
}

void TRecorder::Tick() {
    if (state_ == TRecorderState::Recording)
        ++recordTicks_;
    else if (state_ == TRecorderState::Playing)
        ++playTicks_;
}

int64_t TRecorder::TakeFrames() const {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(takeFile_, error);
    // Whole frames only: a stereo take of 4002 bytes is 1000 frames; an unreadable size counts as
    // 0.
    return error ? 0 : static_cast<int64_t>(bytes) / (2 * channels_);
}

TPeaks TRecorder::Peaks() const {
    if (state_ == TRecorderState::Recording)
        return {peakLeft_, peakRight_};
    if (state_ == TRecorderState::Playing)
        return source_.Peaks();
    return {};
}

bool TRecorder::AppendToTake(const int16_t* samples, int64_t frames) {
    const TPeaks peaks = MeasurePeaks(samples, frames, channels_, kChannelBoth);
    peakLeft_ = peaks.Left;
    peakRight_ = peaks.Right;
    const auto* bytes = reinterpret_cast<const char*>(samples);
    const int64_t size = frames * 2 * channels_;
    // The end offset before the block is where a failed write cuts the take back to.
    const off_t before = lseek(takeHandle_, 0, SEEK_END);
    for (int64_t done = 0; done < size;) {
        const ssize_t written = write(takeHandle_, bytes + done, static_cast<size_t>(size - done));
        // Interrupted writes are retried, and a short write continues with the rest of the block.
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes is reported as ENOSPC.
        if (written <= 0) {
            // Half a block would leave part of a frame: the take keeps whole blocks only.
            writeError_ = takeFile_.string() + ": " + SystemText(written < 0 ? errno : ENOSPC);
            if (ftruncate(takeHandle_, before) != 0)
                AddLine("Recorder: could not cut the take back to " + std::to_string(before) + " bytes");
            writeFailed_ = true;
            if (wakeup_)
                wakeup_();
            return false;
        }
        done += written;
    }
    return true;
}

void TRecorder::StopRecording() {
    // Capture stops before the handle closes, so no callback writes into a closed handle.
    capture_.Stop();
    close(takeHandle_);
    takeHandle_ = -1;
    state_ = TRecorderState::Idle;
    ZeroMeter();
}

void TRecorder::StopPlaying() {
    player_.Stop();
    // Unlike a pause, stopping sends the next play back to frame 0.
    source_.SetStartFrame(0);
    state_ = TRecorderState::Idle;
    ZeroMeter();
}

void TRecorder::NewTake() {
    takeFile_ = tempFolder_ / UniqueStampName("Rec", ".wfc", tempFolder_);
    // The stream exists only to create the empty file with fmCreate.
    THandleStream create(takeFile_, fmCreate);
    source_.SetFile(takeFile_);
}

void TRecorder::DeleteEmptyTake() {
    std::error_code ignored;
    if (!HasRecording())
        std::filesystem::remove(takeFile_, ignored);
}

void TRecorder::ZeroMeter() {
    peakLeft_ = peakRight_ = 0;
    source_.ClearPeaks();
}

void TRecorder::TakePlayerEvents(std::vector<TRecorderEvent>& events) {
    for (const TPlayerEvent& event : player_.TakeEvents()) {
        // Underruns are counted and logged while playback goes on; any other event ends playback
        // as done or failed.
        if (event.Kind == TPlayerEventKind::Underrun) {
            ++underruns_;
            AddLine("Play underrun");
            continue;
        }
        StopPlaying();
        events.push_back({event.Kind == TPlayerEventKind::Done ? TRecorderEventKind::PlayDone
                                                               : TRecorderEventKind::PlayError,
                          event.Text});
    }
}

void TRecorder::TakeCaptureEvents(std::vector<TRecorderEvent>& events) {
    for (const TCaptureEvent& event : capture_.TakeEvents()) {
        // Overruns are only logged here, since the capture counts them itself; any other event
        // ends a running recording with an error.
        if (event.Kind == TCaptureEventKind::Overrun) {
            AddLine("Recorder underrun");
            continue;
        }
        if (state_ == TRecorderState::Recording)
            StopRecording();
        events.push_back({TRecorderEventKind::RecordError, event.Text});
    }
}

std::string TickText(int64_t ticks) {
    // Ticks are 100 ms, so 36000 make an hour, 600 a minute and 10 a second: 37234 ticks give
    // 01:02:03, and hours do not wrap.
    char text[32];
    std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", static_cast<int>(ticks / 36000),
                  static_cast<int>(ticks / 600 % 60), static_cast<int>(ticks / 10 % 60));
    return text;
}

} // namespace tq
