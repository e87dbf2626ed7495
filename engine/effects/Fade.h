#pragma once

#include "engine/effects/EffectPreview.h"

namespace tq {

// Fades the range in (factor k / N at its k-th frame, counting from 1) or out (1 − k / N).
class TFade final : public TEffectPreview {
public:
    enum TKind { FadeIn = 0, FadeOut = 1 };
    TFade(const TDocumentState& document, TKind kind)
        : TEffectPreview(document, kind == FadeIn ? "Fade In" : "Fade Out"), FadeKind(kind) {}
    const char* ClassName() const override { return "TFade"; }

    const TKind FadeKind;

protected:
    void ProcessBlock(int16_t* samples, int64_t frames, int channels) override;
    void ClearRunningState() override { framesDone_ = 0; }

private:
    int64_t framesDone_ = 0;
};

} // namespace tq
