#pragma once

#include "engine/effects/ProcessorEffect.h"

namespace tq {

// The shared band-pass between the lower and upper cut-off in hertz; a lower cut-off
// above the upper one is taken at the upper's value, as the dialog pushes it back.
class TBandPass final : public TProcessorEffect {
public:
    TBandPass(const TDocumentState& document, Tdsp& dsp) : TProcessorEffect(document, "Band-pass", dsp) {}
    const char* ClassName() const override { return "TBandPass"; }
    void SetPositions(const std::vector<int>& positions) override;

protected:
    void ProcessBlock(int16_t* samples, int64_t frames, int channels) override;
    void ClearRunningState() override { Dsp.Bandpass.ClearState(); }
};

} // namespace tq
