#pragma once

#include "ui/effects/TfmEffect.h"

namespace tq::ui {

// "Phaser": the feedback caption shows the position as -100..100 %.
class TfmPhaser : public TfmEffect {
    Q_OBJECT
public:
    TfmPhaser(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, TPreviewPlayer* player,
              QWidget* parent = nullptr);
};

} // namespace tq::ui
