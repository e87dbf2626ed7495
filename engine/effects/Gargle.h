#pragma once

#include "engine/effects/MediaObjectEffect.h"

namespace tq {

// The media-object gargle: its rate in hertz and its wave shape (1 square, 0 triangle).
class TGargle final : public TMediaObjectEffect {
public:
    TGargle(const TDocumentState& document, Tdsp& dsp) : TMediaObjectEffect(document, "Gargle", dsp, dsp.Gargle) {}
    const char* ClassName() const override { return "TGargle"; }
    void SetPositions(const std::vector<int>& positions) override {
        Dsp.Gargle.SetRateHz(static_cast<uint32_t>(positions.at(0)));
        Dsp.Gargle.SetWaveShape(static_cast<uint32_t>(positions.at(1)));
    }
};

} // namespace tq
