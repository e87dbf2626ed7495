#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace tq {

// Which store frame the listener hears at a given moment. The output holds what the
// player handed it for a while (its latency, and the sound server's), so the frame just
// read is not the frame being heard. The audio thread notes each block it hands the
// output: the store frame it starts at, how many store frames it carries (the rest is
// silence: a pause, or the wait after the range's end) and when its first frame will be
// heard. The output's blocks follow one another without gaps, so the latest note places
// every earlier block in time as well. Times are seconds on any one steady clock.
class TOutputTimeline {
public:
    // Before any block is heard the listener is at startFrame. Not while the audio thread adds.
    void Reset(int64_t startFrame, int sampleRate);
    // Audio thread: a block of `frames` output frames whose first one will be heard at heardAt.
    void Add(double heardAt, int64_t frame, int64_t count, int64_t frames);
    // Any thread: the store frame being heard at `time`; past a block's store frames, the
    // frame after them.
    int64_t FrameAt(double time) const;

private:
    struct TBlock {
        std::atomic<int64_t> OutputStart{0}; // frames handed to the output before this block
        std::atomic<int64_t> Frame{0};
        std::atomic<int64_t> Count{0};
    };
    // Far more blocks than any output holds at once.
    static constexpr uint64_t kBlocks = 1024;

    std::array<TBlock, kBlocks> blocks_;
    std::atomic<uint64_t> added_{0};
    std::atomic<int64_t> outputFrames_{0};
    std::atomic<double> outputZeroTime_{0.0}; // when the first output frame was heard
    int64_t startFrame_ = 0;
    int sampleRate_ = 44100;
};

} // namespace tq
