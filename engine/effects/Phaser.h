#pragma once

#include "engine/effects/ProcessorEffect.h"

namespace tq {

// The shared phaser on channel 0: dry/wet, depth, stages and feedback as bytes, the
// start phase in degrees and the frequency in hundredths of a hertz.
class TPhaser final : public TProcessorEffect {
public:
    TPhaser(const TDocumentState& document, Tdsp& dsp) : TProcessorEffect(document, "Phaser", dsp) {}
    const char* ClassName() const override { return "TPhaser"; }
    void SetPositions(const std::vector<int>& positions) override;

protected:
    void ProcessBlock(int16_t* samples, int64_t frames, int channels) override;
    void ClearRunningState() override { Dsp.Phaser.ClearState(); }
};

} // namespace tq
