#pragma once

#include "ui/effects/TfmEffect.h"

class QLabel;

namespace tq {
class TDCDynamicAmplify;
}

namespace tq::ui {

// "Dynamic amplification": beside the track bars, the processor's current amplification,
// read every 200 ms while the dialog is open (a preview moves it).
class TfmDynAmp : public TfmEffect {
    Q_OBJECT
public:
    TfmDynAmp(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, TPreviewPlayer* player,
              const TDCDynamicAmplify& processor, QWidget* parent = nullptr);

    QLabel* Amplification() const { return label2_; }
    void ShowAmplification();

private:
    const TDCDynamicAmplify& processor_;
    QLabel* label2_ = nullptr;
};

} // namespace tq::ui
