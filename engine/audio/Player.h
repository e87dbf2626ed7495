#pragma once

#include "engine/audio/AudioOutput.h"
#include "engine/audio/PeakMeter.h"
#include "engine/document/Stream.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace tq {

enum class TPlayerStatus { Idle, Playing, Paused };

// A document's playback chain: a read-only handle on the store file, the get-data stage
// that measures peaks, the stereo balance, the volume and the output device. The audio
// thread only reads the store and writes plain atomics; everything else happens on the
// caller's thread. Events queue up until TakeEvents.
class TPlayer {
public:
    TPlayer();
    ~TPlayer();
    TPlayer(const TPlayer&) = delete;
    TPlayer& operator=(const TPlayer&) = delete;

    // Opens the playback handle on the store (read-only, share deny-none); stops first.
    void SetSource(const std::filesystem::path& storeFile, int channels, int sampleRate);
    void SetSampleRate(int sampleRate);
    void SetChannels(int channels);
    void CloseSource();
    bool HasSource() const { return source_ != nullptr; }

    // The sound library's device number (-1: its default device) and the latency.
    void SetDevice(int device, uint16_t latencyMs) { output_.SetDevice(device, latencyMs); }
    void SetVolume(int hundredthsDb) { output_.SetVolume(hundredthsDb); }
    // The channel focus sets the balance (0 left, 1 right, 2 both) and masks the peaks.
    void SetChannelFocus(uint8_t focus);

    // Plays frames [start, end); end -1 plays to the end of the store. Raises TError
    // with the output's message when the device cannot be opened. Done comes once the
    // range's last frame has been heard.
    void Play(int64_t startFrame, int64_t endFrame);
    void Pause();
    void Resume();
    // Stops at once and waits until the audio thread has left; queues no Done event.
    void Stop();
    // Moves the reader by frames while playing (rewind and fast forward).
    void Jump(int64_t frames);

    TPlayerStatus Status() const;
    // The frame being heard, which trails the reader by what the output still holds.
    int64_t Position() const;
    int64_t EndFrame() const { return endFrame_; }
    TPeaks Peaks() const;

    std::vector<TPlayerEvent> TakeEvents() { return output_.TakeEvents(); }
    // Called on the audio thread whenever an event is queued, so a window can wake up.
    void SetWakeup(std::function<void()> wakeup) { output_.SetWakeup(std::move(wakeup)); }

private:
    TFilled Fill(int16_t* output, int64_t frames);
    // Reads count store frames from position into output, measures their peaks and applies
    // the balance and volume; false (with an Error event) when the store cannot be read.
    bool ReadBlock(int16_t* output, int64_t position, int64_t count);
    int64_t RangeEnd() const;

    std::unique_ptr<THandleStream> source_;
    int channels_ = 1;
    int sampleRate_ = 44100;
    int64_t endFrame_ = -1;

    std::atomic<int64_t> readFrame_{0};
    std::atomic<int64_t> jumpFrames_{0};
    std::atomic<bool> paused_{false};
    std::atomic<uint8_t> focus_{2};
    std::atomic<uint16_t> leftPeak_{0};
    std::atomic<uint16_t> rightPeak_{0};
    // Last, so that the stream stops before anything its fill reads goes away.
    TAudioOutput output_{[this](int16_t* output, int64_t frames) { return Fill(output, frames); }};
};

} // namespace tq
