#pragma once

#include "ui/effects/TfmEffect.h"

class QComboBox;

namespace tq::ui {

// "Volume": the percentage track bar and a list of preset percentages that set it.
class TfmVolume : public TfmEffect {
    Q_OBJECT
public:
    TfmVolume(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, TPreviewPlayer* player,
              QWidget* parent = nullptr);

    QComboBox* Presets() const { return cbPresets_; }

private:
    QComboBox* cbPresets_ = nullptr;
};

} // namespace tq::ui
