#pragma once

#include "engine/audio/AudioSystem.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tq {

// What a capture reports; the owner takes these on its own thread.
enum class TCaptureEventKind { Overrun, Error };
struct TCaptureEvent {
    TCaptureEventKind Kind;
    std::string Text; // the input's message for Error
};

// A sound card input delivering interleaved 16-bit frames in whole blocks to a consumer
// on a thread of its own. The consumer returns false to end the capture (it reports its
// own failure). Stop hands the consumer what the input still holds and returns only once
// the thread has left, so no block arrives after it.
class TAudioCapture {
public:
    using TConsume = std::function<bool(const int16_t* samples, int64_t frames)>;

    TAudioCapture() = default;
    ~TAudioCapture();
    TAudioCapture(const TAudioCapture&) = delete;
    TAudioCapture& operator=(const TAudioCapture&) = delete;

    // The sound library's device number; -1 is its default input.
    void SetDevice(int device) { device_ = device; }
    // Opens and starts the input; raises TError with the input's message when it cannot.
    void Start(int channels, int sampleRate, TConsume consume);
    void Stop();
    bool Running() const { return running_; }
    int64_t Overruns() const { return overruns_; }

    std::vector<TCaptureEvent> TakeEvents();
    // Called on the capture thread whenever an event is queued.
    void SetWakeup(std::function<void()> wakeup);

private:
    void Run();
    bool Deliver(int64_t frames);
    void Queue(TCaptureEvent event);
    void CloseStream();

    TAudioSystem system_;
    int device_ = -1;
    int channels_ = 1;
    void* stream_ = nullptr;
    TConsume consume_;
    std::vector<int16_t> block_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> running_{false};
    std::atomic<int64_t> overruns_{0};

    std::mutex eventsMutex_;
    std::vector<TCaptureEvent> events_;
    std::function<void()> wakeup_;
};

} // namespace tq
