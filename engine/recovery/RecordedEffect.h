#pragma once

#include "engine/effects/EffectPreview.h"

#include <string>

namespace tq {

// A plug-in effect read back from a journal. Its undo and redo copy its saved files, so
// they need no plug-in; running it again would, and is refused.
class TRecordedEffect final : public TEffectPreview {
public:
    TRecordedEffect(const TDocumentState& document, std::string className)
        : TEffectPreview(document, "VST plug-in"), className_(std::move(className)) {}
    const char* ClassName() const override { return className_.c_str(); }

protected:
    void ProcessBlock(int16_t* samples, int64_t frames, int channels) override;

private:
    std::string className_;
};

} // namespace tq
