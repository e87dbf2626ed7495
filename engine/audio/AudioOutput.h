#pragma once

#include "engine/audio/AudioSystem.h"
#include "engine/audio/OutputTimeline.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tq {

// What an output reports; the window takes these on its own thread.
enum class TPlayerEventKind { Done, Underrun, Error };
struct TPlayerEvent {
    TPlayerEventKind Kind;
    std::string Text; // the output's message for Error
};

// What a player's fill handed the output: store (or source) frames [Frame, Frame + Count)
// at the start of the block, silence after them, and the frame the range ends at.
struct TFilled {
    int64_t Frame = 0;
    int64_t Count = 0;
    int64_t End = 0;
    bool Failed = false; // the fill called Fail; the stream ends without Done
};

// The part of a player that talks to the sound device: opening the stream, the volume,
// the timeline of what is being heard, draining until the range's last frame has been
// heard, and the events the owner takes on its own thread. The fill runs on the audio
// thread and gets a zeroed block to write into.
class TAudioOutput {
public:
    using TFill = std::function<TFilled(int16_t* output, int64_t frames)>;

    explicit TAudioOutput(TFill fill);
    ~TAudioOutput();
    TAudioOutput(const TAudioOutput&) = delete;
    TAudioOutput& operator=(const TAudioOutput&) = delete;

    // The sound library's device number (-1: its default device) and the latency.
    void SetDevice(int device, uint16_t latencyMs);
    void SetVolume(int hundredthsDb);
    float Gain() const { return volume_; }

    // Opens and starts a stream whose listener begins at startFrame, dropping the events
    // of the stream before; raises TError with the output's message when the device
    // cannot be opened.
    void Start(int channels, int sampleRate, int64_t startFrame);
    // Stops at once and waits until the audio thread has left; queues no Done event.
    void Stop();
    bool Running() const { return running_; }
    // The frame being heard now.
    int64_t HeardFrame() const;

    // Any thread. Queue wakes the owner as well.
    void Queue(TPlayerEvent event);
    // Audio thread: the stream ends with an Error event carrying text instead of Done.
    void Fail(const std::string& text);
    void Wake();
    // A stream that played out or failed is closed here, on the owner's thread.
    std::vector<TPlayerEvent> TakeEvents();
    // Called on the audio thread whenever the owner has something to do.
    void SetWakeup(std::function<void()> wakeup);

private:
    static int Callback(const void* input, void* output, unsigned long frames, const void* timeInfo,
                        unsigned long statusFlags, void* self);
    static void Finished(void* self);
    void CloseStream(bool drain = false);

    TFill fill_;
    TAudioSystem system_;
    int channels_ = 1;
    int device_ = -1;
    uint16_t latencyMs_ = 200;
    void* stream_ = nullptr;
    TOutputTimeline timeline_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> running_{false};
    std::atomic<float> volume_{1.0f};

    std::mutex eventsMutex_;
    std::vector<TPlayerEvent> events_;
    std::function<void()> wakeup_;
};

} // namespace tq
