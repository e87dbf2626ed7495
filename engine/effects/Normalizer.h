#pragma once

#include "engine/effects/EffectPreview.h"

namespace tq {

// Scales the range so that its peak lands at Level × 32767. A silent range (peak 0) has
// no gain to find: it is left as it is, and the step still enters the history.
class TNormalizer final : public TEffectPreview {
public:
    explicit TNormalizer(const TDocumentState& document);
    const char* ClassName() const override { return "TNormalizer"; }
    void SetPositions(const std::vector<int>& positions) override;

    uint16_t Peak() const { return peak_; }

protected:
    void ProcessBlock(int16_t* samples, int64_t frames, int channels) override;

private:
    float level_ = 0.9f;
    uint16_t peak_ = 0;
    float gain_ = 1.0f;
};

} // namespace tq
