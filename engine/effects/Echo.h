#pragma once

#include "engine/effects/ProcessorEffect.h"

namespace tq {

// The shared echo with the dialog's delay and amplitude (tenths of a millisecond and
// hundredths of a percent, handed on unchanged). The processor cuts every block into
// the 4096 frames Tdsp gives it.
class TEcho final : public TProcessorEffect {
public:
    TEcho(const TDocumentState& document, Tdsp& dsp);
    const char* ClassName() const override { return "TEcho"; }
    void SetPositions(const std::vector<int>& positions) override;

protected:
    void ProcessBlock(int16_t* samples, int64_t frames, int channels) override;
    void ClearRunningState() override;
};

} // namespace tq
