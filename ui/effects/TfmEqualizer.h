#pragma once

#include "ui/effects/TfmEffect.h"

#include <memory>

class QComboBox;

namespace tq {
class TEqPresets;
}

namespace tq::ui {

// "Equalizer": ten vertical bands, the ones above half the document's rate disabled,
// and named presets in the "EqPresets" section ("Save As...", "Delete" for the user's
// own). The positions are kept together as "Bands".
class TfmEqualizer : public TfmEffect {
    Q_OBJECT
public:
    TfmEqualizer(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, TPreviewPlayer* player, int sampleRate,
                 QWidget* parent = nullptr);
    ~TfmEqualizer() override;

    QComboBox* Presets() const { return cbPreset_; }
    QPushButton* DeleteButton() const { return btnDelete_; }

protected:
    void WriteSettings() override;

private:
    void ArrangeBands(int sampleRate);
    void LoadPreset(int index);
    void SavePresetAs();
    void DeletePreset();
    void ListPresets();
    void SetBands(const std::vector<int>& positions);

    std::unique_ptr<TEqPresets> presets_;
    QComboBox* cbPreset_ = nullptr;
    QPushButton* btnDelete_ = nullptr;
};

} // namespace tq::ui
