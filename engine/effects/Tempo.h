#pragma once

#include "engine/effects/LengthEffect.h"

namespace tq {

// The shared tempo changer at the dialog's tempo (thousandths): the range comes out
// round (old length × 1000 / Tempo) frames long, its end included.
class TTempo final : public TLengthEffect {
public:
    TTempo(const TDocumentState& document, Tdsp& dsp);
    const char* ClassName() const override { return "TTempo"; }
    void SetPositions(const std::vector<int>& positions) override { Dsp.Tempo.SetTempo(positions.at(0)); }

protected:
    int32_t ProcessBytes(std::vector<uint8_t>& buffer, int32_t size) override;
    void ClearRunningState() override;
    std::optional<int64_t> TargetLength(int64_t oldLength) const override;
};

} // namespace tq
