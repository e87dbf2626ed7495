#pragma once

#include "engine/effects/ProcessorEffect.h"

namespace tq {

// The shared compressor: attack and decay in milliseconds, threshold in hundredths of a
// decibel, ratio in hundredths, make-up gain in tenths of a decibel.
class TCompressor final : public TProcessorEffect {
public:
    TCompressor(const TDocumentState& document, Tdsp& dsp) : TProcessorEffect(document, "Compressor", dsp) {}
    const char* ClassName() const override { return "TCompressor"; }
    void SetPositions(const std::vector<int>& positions) override;

protected:
    void ProcessBlock(int16_t* samples, int64_t frames, int channels) override;
    void ClearRunningState() override { Dsp.Compressor.ClearState(); }
};

} // namespace tq
