/*
 * Passes the dialog's three positions unchanged to the shared dynamic amplifier and runs each
 * 16-bit block through it.
 */
#pragma once

#include "engine/effects/ProcessorEffect.h"

namespace tq {

// The shared dynamic amplification: maximum gain, attack and release handed on as the
// dialog's positions (thousandths).
class TDynamicAmplify final : public TProcessorEffect {
public:
    TDynamicAmplify(const TDocumentState& document, Tdsp& dsp)
        : TProcessorEffect(document, "Dynamic Amplification", dsp) {}
    const char* ClassName() const override { return "TDynamicAmplify"; }
    void SetPositions(const std::vector<int>& positions) override {
        // The values are cast to uint32_t without scaling. Tdsp starts them at 10000, 1000 and
        // 3000 until a dialog sets them.
        Dsp.DynamicAmplify.SetMaxAmplification(static_cast<uint32_t>(positions.at(0)));
        Dsp.DynamicAmplify.SetAttackTime(static_cast<uint32_t>(positions.at(1)));
        Dsp.DynamicAmplify.SetReleaseTime(static_cast<uint32_t>(positions.at(2)));
    }

protected:
    void ProcessBlock(int16_t* samples, int64_t frames, int channels) override {
        Dsp.DynamicAmplify.Process(BlockBytes(samples), BlockSize(frames, channels), SampleRate(), 16,
                                   static_cast<uint8_t>(channels), false);
    }
    // This clears only the running state, so every Apply or preview starts fresh but keeps the
    // last dialog settings.
    void ClearRunningState() override { Dsp.DynamicAmplify.ClearState(); }
};

} // namespace tq
