#pragma once

#include "engine/effects/ProcessorEffect.h"

namespace tq {

// The shared bass booster at the dialog's volume on channel 0; the processor takes the
// document's rate with every block and clamps its frequency to half of it.
class TTrueBass final : public TProcessorEffect {
public:
    TTrueBass(const TDocumentState& document, Tdsp& dsp) : TProcessorEffect(document, "True Bass", dsp) {}
    const char* ClassName() const override { return "TTrueBass"; }
    void SetPositions(const std::vector<int>& positions) override {
        Dsp.TrueBass.SetVolume(0, static_cast<uint16_t>(positions.at(0)));
    }

protected:
    void ProcessBlock(int16_t* samples, int64_t frames, int channels) override {
        Dsp.TrueBass.Process(BlockBytes(samples), BlockSize(frames, channels), SampleRate(), 16,
                             static_cast<uint8_t>(channels), false);
    }
    void ClearRunningState() override { Dsp.TrueBass.ClearState(); }
};

} // namespace tq
