#pragma once

#include "engine/effects/RangeEffect.h"

namespace tq {

// Writes the range back in reverse frame order (only the chosen channel's values when one
// channel of a stereo document is selected). The range before the change is kept in the
// undo file; redo reverses again.
class TReverse final : public TRangeEffect {
public:
    explicit TReverse(const TDocumentState& document) : TRangeEffect(document, "Reverse") {}
    const char* ClassName() const override { return "TReverse"; }
    void Execute(const TtqAudiodata& data) override;
    void Undo(const TtqAudiodata& data) override;
    void Redo(const TtqAudiodata& data) override { Reverse(data); }

private:
    void Reverse(const TtqAudiodata& data);
};

} // namespace tq
