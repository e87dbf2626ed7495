#pragma once

#include "engine/effects/Dsp.h"
#include "engine/effects/EffectPreview.h"

#include <cstdint>

namespace tq {

// An effect whose block work is done by a shared processor of Tdsp. The processor is
// handed 16-bit blocks of the channel count the channel rule gives (one channel of a
// stereo document arrives as mono) and is prepared for that count.
class TProcessorEffect : public TEffectPreview {
protected:
    TProcessorEffect(const TDocumentState& document, const char* caption, Tdsp& dsp)
        : TEffectPreview(document, caption), Dsp(dsp) {}

    int32_t SampleRate() const { return Data.SampleRate; }
    uint8_t BlockChannels() const { return static_cast<uint8_t>(ChannelRule.ProcessedChannels()); }
    static uint8_t* BlockBytes(int16_t* samples) { return reinterpret_cast<uint8_t*>(samples); }
    static int32_t BlockSize(int64_t frames, int channels) { return static_cast<int32_t>(frames * channels * 2); }

    Tdsp& Dsp;
};

} // namespace tq
