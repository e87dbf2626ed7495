#pragma once

#include "engine/dsp/SampleLayout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

namespace tq {

inline constexpr int kChannelSlots = 10;

// Ten per-channel values; an index outside 0..9 is ignored by Set and reads as 0.
template <class T> class TChannelSetting {
public:
    explicit TChannelSetting(T initial = T{}) { values_.fill(initial); }
    T Get(int channel) const { return InRange(channel) ? values_[channel] : T{}; }
    void Set(int channel, T value) {
        if (InRange(channel))
            values_[channel] = value;
    }
    // The value a channel works with: its own slot when separate, otherwise slot 0.
    T For(int channel, bool separate) const { return values_[separate ? channel : 0]; }

private:
    static bool InRange(int channel) { return channel >= 0 && channel < kChannelSlots; }
    std::array<T, kChannelSlots> values_;
};

// The common frame of every processor: the switches, the block cutting by SampleSize
// and the message pump between blocks. Bad arguments are absorbed: the call then leaves
// the buffer untouched.
class TDCProcessor {
public:
    virtual ~TDCProcessor() = default;

    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool value) { enabled_ = value; }
    bool ProcessMessages() const { return processMessages_; }
    void SetProcessMessages(bool value) { processMessages_ = value; }
    int32_t SampleSize() const { return sampleSize_; }
    void SetSampleSize(int32_t value) { sampleSize_ = value; }
    // What "handle pending messages" means is the user interface's business; it sets
    // the handler, and ProcessMessages switches its use on or off.
    void SetMessageHandler(std::function<void()> handler) { messageHandler_ = std::move(handler); }
    // Forgets what earlier blocks left behind (memories, lines, envelopes, queues) and
    // keeps every setting, so a new run sounds as on a fresh processor. Processors that
    // carry nothing from block to block keep this default.
    virtual void ClearState() {}

protected:
    explicit TDCProcessor(int maxChannels = 255) : maxChannels_(maxChannels) {}

    void PumpMessages() const {
        if (processMessages_ && messageHandler_)
            messageHandler_();
    }

    // Runs block(data, frames) over the buffer in SampleSize-frame blocks (SampleSize 0:
    // the whole buffer at once). A trailing part of a frame is left untouched.
    template <class Block>
    void CutIntoBlocks(uint8_t* buffer, int32_t size, int bits, int channels, Block&& block) const {
        if (!enabled_ || buffer == nullptr || size <= 0 || sampleSize_ < 0 || bits < 8 || channels < 1 ||
            channels > maxChannels_)
            return;
        const int64_t frameBytes = int64_t(bits / 8) * channels;
        if (sampleSize_ == 0) {
            block(buffer, int32_t(size / frameBytes));
            return;
        }
        const int64_t blockBytes = frameBytes * sampleSize_;
        for (int64_t offset = 0; offset < size; offset += blockBytes) {
            const int64_t bytes = std::min<int64_t>(blockBytes, size - offset);
            block(buffer + offset, int32_t(bytes / frameBytes));
            PumpMessages();
        }
    }

    // CutIntoBlocks with the layout resolved: block(TLayoutX{}, data, frames) for each
    // block; an unsupported layout leaves the buffer untouched.
    template <class Block>
    void CutIntoLayoutBlocks(uint8_t* buffer, int32_t size, int bits, int channels, bool isFloat,
                             Block&& block) const {
        const TSampleLayout layout = LayoutOf(bits, isFloat);
        CutIntoBlocks(buffer, size, bits, channels, [&](uint8_t* data, int32_t frames) {
            DispatchLayout(layout, [&]<class L>(L tag) { block(tag, data, frames); });
        });
    }

private:
    bool enabled_ = false;
    bool processMessages_ = false;
    int32_t sampleSize_ = 8192;
    int maxChannels_;
    std::function<void()> messageHandler_;
};

// The frame of the processors that keep settings per channel slot.
class TDCChannelProcessor : public TDCProcessor {
public:
    bool Seperate() const { return seperate_; }
    virtual void SetSeperate(bool value) { seperate_ = value; }

protected:
    TDCChannelProcessor() : TDCProcessor(kChannelSlots) {}

private:
    bool seperate_ = false;
};

// Channel processors whose block routine, ProcessBlock<L>(data, frames, sampleRate,
// channels), is all their Process does; a rate below 1 leaves the buffer untouched. Each
// such processor instantiates Process in its own source, where its block routine is.
template <class TSelf> class TDCRateProcessor : public TDCChannelProcessor {
public:
    void Process(uint8_t* buffer, int32_t size, int32_t sampleRate, uint8_t bits, uint8_t channels,
                 bool isFloat);
};

template <class TSelf>
void TDCRateProcessor<TSelf>::Process(uint8_t* buffer, int32_t size, int32_t sampleRate, uint8_t bits,
                                      uint8_t channels, bool isFloat) {
    if (sampleRate < 1)
        return;
    CutIntoLayoutBlocks(buffer, size, bits, channels, isFloat, [&]<class L>(L, uint8_t* data, int32_t frames) {
        static_cast<TSelf*>(this)->template ProcessBlock<L>(data, frames, sampleRate, channels);
    });
}

} // namespace tq
