#pragma once

#include "ui/effects/TfmEffect.h"

class QSpinBox;

namespace tq::ui {

// "DC Offset": automatic (optionally from the first 3 seconds) or a manual offset typed
// in a spin edit.
class TfmDCoffset : public TfmEffect {
    Q_OBJECT
public:
    TfmDCoffset(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, QWidget* parent = nullptr);

    QSpinBox* Offset() const { return seDCoffset_; }

private:
    QSpinBox* seDCoffset_ = nullptr;
};

} // namespace tq::ui
