#pragma once

#include "engine/audio/AudioOutput.h"
#include "engine/audio/PreviewSource.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace tq {

// Plays an effect preview. The source is asked for its blocks on the caller's thread,
// one playing and one spare queued, so its reads and processing never meet the audio
// thread, which only copies ready blocks out; a setting changed during play is heard
// from the next block asked for. Done comes once the last block has been heard.
class TPreviewPlayer {
public:
    TPreviewPlayer() = default;
    ~TPreviewPlayer() = default;
    TPreviewPlayer(const TPreviewPlayer&) = delete;
    TPreviewPlayer& operator=(const TPreviewPlayer&) = delete;

    void SetVolume(int hundredthsDb) { output_.SetVolume(hundredthsDb); }
    float Gain() const { return output_.Gain(); }

    // Stops what plays, begins the source's preview, queues its first block and the spare
    // and starts the output on device (-1: the default) with the latency. Raises TError
    // when the device cannot be opened. The source must outlive the play.
    void Start(TPreviewSource& source, int device, uint16_t latencyMs);
    // Caller's thread, from a timer or after the wakeup: asks the source for a block for
    // each free slot. A source that fails stops the play with an Error event.
    void Pump();
    // Stops at once; queues no Done event.
    void Stop();
    bool Playing() const { return output_.Running(); }
    // The frame of the preview being heard, counted from its first block.
    int64_t Position() const { return output_.HeardFrame(); }

    std::vector<TPlayerEvent> TakeEvents() { return output_.TakeEvents(); }
    // Called on the audio thread when a slot comes free or an event is queued.
    void SetWakeup(std::function<void()> wakeup) { output_.SetWakeup(std::move(wakeup)); }

private:
    struct TSlot {
        std::vector<int16_t> Samples;
        std::atomic<int64_t> Frames{0}; // 0: free for the caller, otherwise ready to play
    };
    static constexpr size_t kSlots = 2;
    static constexpr int64_t kNoEnd = std::numeric_limits<int64_t>::max();

    void FillFreeSlots();
    TFilled Fill(int16_t* output, int64_t frames);

    TPreviewSource* source_ = nullptr;
    int channels_ = 1;
    std::array<TSlot, kSlots> slots_;
    size_t writeSlot_ = 0;                  // caller's thread
    int64_t queuedFrames_ = 0;              // caller's thread: frames handed to the slots
    size_t readSlot_ = 0;                   // audio thread
    int64_t readOffset_ = 0;                // audio thread: frames of the read slot played
    int64_t playedFrames_ = 0;              // audio thread
    std::atomic<int64_t> endFrame_{kNoEnd}; // every frame queued once the source is done
    // Last, so that the stream stops before the slots go away.
    TAudioOutput output_{[this](int16_t* output, int64_t frames) { return Fill(output, frames); }};
};

} // namespace tq
