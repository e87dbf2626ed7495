#pragma once

#include "engine/effects/EffectPreview.h"

#include <vector>

namespace tq {

// Scales every processed value by a percentage, clipped to the 16-bit range.
class TVolume final : public TEffectPreview {
public:
    explicit TVolume(const TDocumentState& document) : TEffectPreview(document, "Volume") {}
    const char* ClassName() const override { return "TVolume"; }
    void SetPositions(const std::vector<int>& positions) override {
        Percent = static_cast<float>(positions.at(0));
    }

    float Percent = 100.0f;

protected:
    void ProcessBlock(int16_t* samples, int64_t frames, int channels) override;

private:
    // The result of every 16-bit value at tablePercent_, so that a block costs one
    // look-up per value; rebuilt whenever the percentage has moved.
    void BuildTable();

    float tablePercent_ = 0.0f;
    std::vector<int16_t> table_;
};

} // namespace tq
