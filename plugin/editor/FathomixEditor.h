#pragma once

#include "plugin/vst2/EffEditor.h"

namespace fathomix {

// The plug-in's editor: reports its fixed face size to the host. Its window is not built
// yet, so opening answers 0 and the host falls back to its own parameter controls.
class TFathomixEditor : public TEffEditor {
public:
    static constexpr int16_t kWidth = 560;
    static constexpr int16_t kHeight = 285;

    explicit TFathomixEditor(TAudioEffect& effect);

    vst2::TRect* GetRect() override;

private:
    vst2::TRect rect_{0, 0, kHeight, kWidth};
};

} // namespace fathomix
