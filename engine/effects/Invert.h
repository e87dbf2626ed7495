#pragma once

#include "engine/effects/RangeEffect.h"

namespace tq {

// Negates every processed value in place (-32768 stays -32768); its own inverse, so
// undo and redo run it again and no file is kept.
class TInvert final : public TRangeEffect {
public:
    explicit TInvert(const TDocumentState& document) : TRangeEffect(document, "Invert") {}
    const char* ClassName() const override { return "TInvert"; }
    void Execute(const TtqAudiodata& data) override;
    void Undo(const TtqAudiodata& data) override { Execute(data); }
    void Redo(const TtqAudiodata& data) override { Execute(data); }
};

} // namespace tq
