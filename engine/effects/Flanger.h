#pragma once

#include "engine/effects/ProcessorEffect.h"

namespace tq {

// The shared flanger on channel 0: modulation and delay in thousandths (of a hertz and
// of a second), and the phase-invert box.
class TFlanger final : public TProcessorEffect {
public:
    TFlanger(const TDocumentState& document, Tdsp& dsp);
    const char* ClassName() const override { return "TFlanger"; }
    void SetPositions(const std::vector<int>& positions) override;

protected:
    void ProcessBlock(int16_t* samples, int64_t frames, int channels) override;
    void ClearRunningState() override;
};

} // namespace tq
