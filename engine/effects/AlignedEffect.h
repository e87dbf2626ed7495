#pragma once

#include "engine/effects/ProcessorEffect.h"

#include <vector>

namespace tq {

// An effect whose processor's output lags its input by a fixed number of frames (the
// equalizer's filter delay, the pitch scaler's frame queue). Apply keeps the result in
// place: after the range it goes on feeding the frames that follow it (silence past the
// store's end) until the lag has come out, and drops the first lag frames.
class TAlignedEffect : public TProcessorEffect {
protected:
    using TProcessorEffect::TProcessorEffect;

    virtual int64_t Lag() const = 0;

private:
    void BeginRange() override;
    // Feeds whole blocks from the feed position on until the queue holds frames frames,
    // then moves the queue's first frames frames into the processed channels of block.
    void ProcessRangeBlock(TStream& store, int16_t* block, int64_t frames) override;

    int64_t feedPosition_ = 0;
    int64_t framesToDrop_ = 0;
    std::vector<int16_t> queue_; // processed frames, the channel rule's layout
    std::vector<int16_t> feed_;
};

} // namespace tq
