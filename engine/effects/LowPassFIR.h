#pragma once

#include "engine/effects/FirEffect.h"

namespace tq {

// Moving average: each processed value becomes the mean of itself and the FilterOrder − 1
// values before it, rounded; frames at or before the document's first frame count as 0.
class TLowPassFIR final : public TFirEffect {
public:
    explicit TLowPassFIR(const TDocumentState& document) : TFirEffect(document, "Moving average") {}
    const char* ClassName() const override { return "TLowPassFIR"; }
    void SetPositions(const std::vector<int>& positions) override { FilterOrder = positions.at(0); }

    int32_t FilterOrder = 20;

protected:
    int64_t HistoryFrames() const override { return FilterOrder - 1; }
    void Filter(const int16_t* input, int16_t* output, int64_t frames, int channels,
                int64_t firstIndex) override;
};

} // namespace tq
