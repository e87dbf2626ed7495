#pragma once

#include "ui/effects/TfmEffect.h"

class QComboBox;
class QSpinBox;

namespace tq::ui {

// "Resampling": the new rate typed or picked from the common rates, starting at the
// document's own.
class TfmResampling : public TfmEffect {
    Q_OBJECT
public:
    TfmResampling(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, int sampleRate,
                  QWidget* parent = nullptr);

    QSpinBox* Rate() const { return edtSRate_; }
    QComboBox* Presets() const { return cbPreset_; }

private:
    QSpinBox* edtSRate_ = nullptr;
    QComboBox* cbPreset_ = nullptr;
};

} // namespace tq::ui
