/*
 * Time-stretches interleaved audio by overlap-adding fixed segments held as 16-bit values. Process
 * converts each 2048-frame chunk into input_ and calls ProduceSegment while enough input waits. It
 * then hands out ready values from output_, 1000 / Tempo frames per input frame. ProduceSegment
 * cross-fades the start of the waiting input with tail_, the frames saved after the previous
 * segment, and drops the input it has consumed. waitingFrames_ counts frames in input_,
 * readyFrames_ counts frames in output_ not yet handed out, and handedOutValues_ counts the values
 * already handed out at output_'s front.
 */
#include "engine/dsp/Tempo.h"

#include <cmath>

namespace tq {
namespace {

// Maps every layout onto the 16-bit scale: floats are scaled by 10000 and clipped, 8-bit becomes
// (p − 128) × 256, and wider integers drop their low bits by a division that truncates toward
// zero.
template <class L> int16_t ToTempoValue(const uint8_t* p) {
    if constexpr (L::kIsFloat)
        return int16_t(RoundClip(double(ReadFloat(p)) * 10000, -32768, 32767));
    else if constexpr (L::kBytes == 1)
        return int16_t(p[0] * 256 - 32768);
    else if constexpr (L::kBytes == 2)
        return Read16(p);
    else if constexpr (L::kBytes == 3)
        return int16_t(Read24(p) / 256);
    else
        return int16_t(Read32(p) / 65536);
}

// Inverse of ToTempoValue; the 8-bit division by 256 truncates toward zero, so −1 becomes 128.
template <class L> void FromTempoValue(uint8_t* p, int16_t v) {
    if constexpr (L::kIsFloat)
        WriteFloat(p, float(v / 10000.0));
    else if constexpr (L::kBytes == 1)
        p[0] = uint8_t(v / 256 + 128);
    else if constexpr (L::kBytes == 2)
        Write16(p, v);
    else if constexpr (L::kBytes == 3)
        Write24(p, v * 256);
    else
        Write32(p, v * 65536);
}

} // namespace

// The stores hold 16-bit values whatever the layout, so bits do not change their size.
void TDCTempo::Init(int32_t frames, uint8_t /*bits*/, uint8_t channels) {
    const size_t capacity = size_t(std::max(frames, 0)) * 5 * channels;
    ClearState();
    tail_.resize(size_t(kFadeFrames) * channels, 0);
    input_.reserve(capacity);
    output_.reserve(capacity);
}

void TDCTempo::ClearState() {
    std::fill(tail_.begin(), tail_.end(), int16_t(0));
    input_.clear();
    output_.clear();
    waitingFrames_ = 0;
    readyFrames_ = 0;
    handedOutValues_ = 0;
}

void TDCTempo::ProduceSegment(int channels, int32_t tempo) {
    output_.erase(output_.begin(), output_.begin() + handedOutValues_);
    handedOutValues_ = 0;
    tail_.resize(size_t(kFadeFrames) * channels, 0);
    for (int j = 0; j < kFadeFrames; ++j)
        for (int c = 0; c < channels; ++c) {
            const size_t i = size_t(j) * channels + c;
            // The weights j and 512 − j sum to 512, so >> 9 divides by 512: frame 0 is all tail
            // and frame 511 is 511/512 new input.
            output_.push_back(int16_t((j * input_[i] + tail_[i] * (kFadeFrames - j)) >> 9));
        }
    // Frames 512..3087 pass unchanged and frames 3088..3599 become the next tail, so 3600 frames
    // must be waiting, which the threshold's minimum guarantees.
    output_.insert(output_.end(), input_.begin() + size_t(kFadeFrames) * channels,
                   input_.begin() + size_t(kSegmentFrames) * channels);
    std::copy(input_.begin() + size_t(kSegmentFrames) * channels,
              input_.begin() + size_t(kSegmentFrames + kFadeFrames) * channels, tail_.begin());
    // Input advance in frames, 3088 × Tempo / 1000: Tempo 1000 moves 3088 and Tempo 2000 moves
    // 6176, which the threshold then also covers; the advance is rounded down to a multiple of the
    // channel count.
    int64_t advance = int64_t(tempo) * 6176 / 2000;
    advance -= advance % channels;
    waitingFrames_ -= advance;
    input_.erase(input_.begin(), input_.begin() + advance * channels);
    readyFrames_ += kSegmentFrames;
}

int64_t TDCTempo::HandOut(int64_t inputFrames, int channels, int32_t tempo) {
    // Input frames × 1000 / Tempo, rounded down to a multiple of the channel count and capped by
    // the ready frames; 2048 input frames at Tempo 2000 release at most 1024.
    int64_t frames = inputFrames * 1000 / tempo;
    frames -= frames % channels;
    return std::min(frames, readyFrames_ - readyFrames_ % channels);
}

int32_t TDCTempo::Process(std::vector<uint8_t>& buffer, int32_t size, uint8_t bits, uint8_t channels,
                          bool isFloat) {
    size = std::clamp<int32_t>(size, 0, int32_t(std::min<size_t>(buffer.size(), INT32_MAX)));
    const TSampleLayout layout = LayoutOf(bits, isFloat);
    if (!Enabled() || channels < 1 || layout == TSampleLayout::Unsupported)
        return size;
    // A tempo of 0 would stand still and divide by zero.
    const int32_t tempo = std::max(tempo_, 1);
    if (tempo != lastTempo_) {
        threshold_ = std::max<int64_t>(int64_t(tempo) * kSegmentFrames / 1000, kMinimumThreshold);
        lastTempo_ = tempo;
    }
    const size_t frameBytes = size_t(bits / 8) * channels;
    // The output overtakes the input when the tempo is below 1000: read from a copy.
    source_.assign(buffer.begin(), buffer.begin() + size);
    const size_t frames = size / frameBytes;
    size_t written = 0;
    DispatchLayout(layout, [&]<class L>(L) {
        for (size_t first = 0; first < frames; first += kChunkFrames) {
            const size_t count = std::min<size_t>(kChunkFrames, frames - first);
            const uint8_t* p = source_.data() + first * frameBytes;
            for (size_t i = 0; i < count * channels; ++i, p += L::kBytes)
                input_.push_back(ToTempoValue<L>(p));
            waitingFrames_ += int64_t(count);
            // As many segments as the waiting input allows, so the store never overflows
            // and slow tempos keep up.
            while (waitingFrames_ >= threshold_)
                ProduceSegment(channels, tempo);
            const int64_t handOut = HandOut(int64_t(count), channels, tempo);
            const size_t bytes = size_t(handOut) * frameBytes;
            if (buffer.size() < written + bytes)
                buffer.resize(written + bytes);
            uint8_t* q = buffer.data() + written;
            const int16_t* ready = output_.data() + handedOutValues_;
            for (int64_t i = 0; i < handOut * channels; ++i, q += L::kBytes)
                FromTempoValue<L>(q, ready[i]);
            readyFrames_ -= handOut;
            handedOutValues_ += handOut * channels;
            written += bytes;
        }
    });
    return int32_t(std::min<size_t>(written, INT32_MAX));
}

} // namespace tq
