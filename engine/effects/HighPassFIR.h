#pragma once

#include "engine/effects/FirEffect.h"

namespace tq {

// Each processed value becomes its difference from the value FilterOrder frames before,
// clipped to the 16-bit range; the first FilterOrder + 1 frames of a document become 0.
class THighPassFIR final : public TFirEffect {
public:
    explicit THighPassFIR(const TDocumentState& document) : TFirEffect(document, "High-pass FIR") {}
    const char* ClassName() const override { return "THighPassFIR"; }
    void SetPositions(const std::vector<int>& positions) override { FilterOrder = positions.at(0); }

    int32_t FilterOrder = 2;

protected:
    int64_t HistoryFrames() const override { return FilterOrder; }
    void Filter(const int16_t* input, int16_t* output, int64_t frames, int channels,
                int64_t firstIndex) override;
};

} // namespace tq
