#pragma once

#include "ui/effects/TfmEffect.h"

namespace tq::ui {

// "Flanger": the modulation shown as 2000 ÷ position, and "Phase Invert" as a check box.
class TfmFlanger : public TfmEffect {
    Q_OBJECT
public:
    TfmFlanger(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, TPreviewPlayer* player,
               QWidget* parent = nullptr);
};

} // namespace tq::ui
