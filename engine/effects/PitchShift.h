#pragma once

#include "engine/effects/LengthEffect.h"

namespace tq {

// The shared pitch shifter at the dialog's pitch (thousandths): pitch and length change
// together, the result as long as the processor makes it.
class TPitchShift final : public TLengthEffect {
public:
    TPitchShift(const TDocumentState& document, Tdsp& dsp) : TLengthEffect(document, "Pitch Shift", dsp) {}
    const char* ClassName() const override { return "TPitchShift"; }
    void SetPositions(const std::vector<int>& positions) override {
        Dsp.PitchShift.SetPitch(static_cast<uint32_t>(positions.at(0)));
    }

protected:
    int32_t ProcessBytes(std::vector<uint8_t>& buffer, int32_t size) override {
        return Dsp.PitchShift.Process(buffer, size, 16, static_cast<uint8_t>(Channels(Data)), false);
    }
    // The shifter keeps nothing from one block to the next.
    void ClearRunningState() override {}
    std::optional<int64_t> TargetLength(int64_t) const override { return std::nullopt; }
};

} // namespace tq
