#pragma once

#include "engine/audio/AudioCapture.h"
#include "engine/audio/PeakMeter.h"
#include "engine/audio/PreviewPlayer.h"
#include "engine/recorder/TakeSource.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tq {

enum class TRecorderState { Idle, Recording, Playing, Paused };

// What the recorder reports to its window, taken on the window's thread by Pump.
enum class TRecorderEventKind { RecordError, PlayDone, PlayError };
struct TRecorderEvent {
    TRecorderEventKind Kind;
    std::string Text;
};

// The recorder's work without a window: a take file of headerless 16-bit frames in the
// document's rate and channels ("Rec" + stamp + ".wfc" in the temp folder), capture that
// always appends to its end, playback of it with pause, the meter's peaks, the elapsed
// time in 100 ms ticks and the counts of lost blocks. Recording and playback exclude
// each other. Stop and the destructor return only once both streams have ended, so no
// block reaches the take after them. A take still empty at destruction is deleted; a
// non-empty one stays for the document to insert.
class TRecorder {
public:
    TRecorder(std::filesystem::path tempFolder, int sampleRate, int channels);
    ~TRecorder();
    TRecorder(const TRecorder&) = delete;
    TRecorder& operator=(const TRecorder&) = delete;

    // Sound library device numbers (-1: the default) and the playback latency.
    void SetDevices(int captureDevice, int playbackDevice, uint16_t latencyMs);

    // Each returns false when the state does not allow it; Record and PlayPause raise
    // TError with the device's message when it cannot be opened.
    bool Record();
    bool PlayPause();
    void Stop();
    // A new empty take replaces the current one, which is deleted.
    bool Clear();

    // On the window's thread, after the wakeup or from its timer: feeds playback and
    // collects what both streams reported.
    std::vector<TRecorderEvent> Pump();
    // Called on a stream's thread when Pump has something to do.
    void SetWakeup(std::function<void()> wakeup);

    // Every 100 ms on the window's thread: counts the tick of the running direction.
    void Tick();
    int64_t RecordTicks() const { return recordTicks_; }
    int64_t PlayTicks() const { return playTicks_; }

    TRecorderState State() const { return state_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    const std::filesystem::path& TakeFile() const { return takeFile_; }
    int64_t TakeFrames() const;
    bool HasRecording() const { return TakeFrames() > 0; }
    // The peaks of the block last captured or played; zero while idle or paused.
    TPeaks Peaks() const;
    int64_t Overruns() const { return capture_.Overruns(); }
    int64_t Underruns() const { return underruns_; }

private:
    bool AppendToTake(const int16_t* samples, int64_t frames);
    void StopRecording();
    void StopPlaying();
    void NewTake();
    void DeleteEmptyTake();
    void ZeroMeter();
    void TakePlayerEvents(std::vector<TRecorderEvent>& events);
    void TakeCaptureEvents(std::vector<TRecorderEvent>& events);

    std::filesystem::path tempFolder_;
    int sampleRate_;
    int channels_;
    int playbackDevice_ = -1;
    uint16_t latencyMs_ = 200;
    std::filesystem::path takeFile_;
    int takeHandle_ = -1; // capture thread while recording
    std::atomic<TRecorderState> state_{TRecorderState::Idle};
    std::atomic<uint16_t> peakLeft_{0};
    std::atomic<uint16_t> peakRight_{0};
    std::atomic<bool> writeFailed_{false};
    std::string writeError_;
    std::function<void()> wakeup_;
    int64_t recordTicks_ = 0;
    int64_t playTicks_ = 0;
    int64_t underruns_ = 0;
    TTakeSource source_;
    // Streams last: they stop before what they write into goes away.
    TPreviewPlayer player_;
    TAudioCapture capture_;
};

// The elapsed-time display of a tick count: "%.2d:%.2d:%.2d" of hours, minutes, seconds.
std::string TickText(int64_t ticks);

} // namespace tq
