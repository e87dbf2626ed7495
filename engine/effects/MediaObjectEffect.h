#pragma once

#include "engine/effects/ProcessorEffect.h"

namespace tq {

// The chorus, gargle and Waves reverb: a media-object processor set up for the rate, 16
// bits and the channel count of the blocks it receives, afresh for every run.
class TMediaObjectEffect : public TProcessorEffect {
protected:
    TMediaObjectEffect(const TDocumentState& document, const char* caption, Tdsp& dsp, TDCDMOBaseFilter& filter)
        : TProcessorEffect(document, caption, dsp), filter_(filter) {
        ClearRunningState();
    }

    void ProcessBlock(int16_t* samples, int64_t frames, int channels) override {
        filter_.Process(BlockBytes(samples), BlockSize(frames, channels));
    }
    void ClearRunningState() final { filter_.Init(SampleRate(), 16, false, BlockChannels()); }

private:
    TDCDMOBaseFilter& filter_;
};

} // namespace tq
