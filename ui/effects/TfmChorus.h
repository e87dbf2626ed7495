#pragma once

#include "ui/effects/TfmEffect.h"

namespace tq::ui {

// "Chorus": the start phase in quarter turns from -180 degrees, and the wave form as
// "Sine" or "Triangle".
class TfmChorus : public TfmEffect {
    Q_OBJECT
public:
    TfmChorus(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, TPreviewPlayer* player,
              QWidget* parent = nullptr);
};

} // namespace tq::ui
