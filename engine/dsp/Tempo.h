#pragma once

#include "engine/dsp/Processor.h"

#include <vector>

namespace tq {

// Changes length without changing pitch: the signal is cut into segments of 3088 frames
// joined with 512-frame cross-fades, and the input advances by 3088 × Tempo / 1000 frames
// per segment. Works on 16-bit values; output starts once 3600 frames have arrived.
class TDCTempo : public TDCProcessor {
public:
    static constexpr int kChunkFrames = 2048;
    static constexpr int kSegmentFrames = 3088;
    static constexpr int kFadeFrames = 512;
    static constexpr int kMinimumThreshold = 3600;

    int32_t Tempo() const { return tempo_; }
    void SetTempo(int32_t value) { tempo_ = value; }

    // Clears the stores and every count; frames × 5 is the capacity reserved.
    void Init(int32_t frames, uint8_t bits, uint8_t channels);
    void ClearState() override;
    // Replaces the first size bytes of buffer by the output they release (growing buffer
    // when that is longer) and returns its size in bytes.
    int32_t Process(std::vector<uint8_t>& buffer, int32_t size, uint8_t bits, uint8_t channels, bool isFloat);

private:
    void ProduceSegment(int channels, int32_t tempo);
    int64_t HandOut(int64_t inputFrames, int channels, int32_t tempo);

    int32_t tempo_ = 1000;
    int32_t lastTempo_ = 0;
    int64_t threshold_ = kMinimumThreshold;
    std::vector<int16_t> tail_;
    std::vector<int16_t> input_;
    std::vector<int16_t> output_;
    std::vector<int16_t> chunk_;
    std::vector<uint8_t> source_;
    int64_t waitingFrames_ = 0;
    int64_t readyFrames_ = 0;
    int64_t handedOutValues_ = 0;
};

} // namespace tq
