#pragma once

#include "ui/effects/TfmEffect.h"

namespace tq::ui {

// "Gargle": the rate and the wave form as "Square" or "Triangle".
class TfmGargle : public TfmEffect {
    Q_OBJECT
public:
    TfmGargle(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, TPreviewPlayer* player,
              QWidget* parent = nullptr);
};

} // namespace tq::ui
