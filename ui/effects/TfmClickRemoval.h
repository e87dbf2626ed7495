#pragma once

#include "ui/effects/TfmEffect.h"

class QButtonGroup;

namespace tq::ui {

// "Click Removal": the three track bars and the method as a group of four buttons.
class TfmClickRemoval : public TfmEffect {
    Q_OBJECT
public:
    TfmClickRemoval(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, QWidget* parent = nullptr);

    QButtonGroup* Method() const { return rgMethod_; }

private:
    QButtonGroup* rgMethod_ = nullptr;
};

} // namespace tq::ui
