#pragma once

#include "engine/tools/GeneratorCommands.h"
#include "ui/tools/GeneratorDialog.h"

class QComboBox;
class QLineEdit;

namespace tq::ui {

// "Noise Generator": kind, duration and amplitude; kept in the "NoiseGenerator" section.
class TfmNoiseGenerator : public TfmGeneratorDialog {
    Q_OBJECT
public:
    explicit TfmNoiseGenerator(TIniFile& ini, QWidget* parent = nullptr);
    TNoiseSettings Settings() const;
    QComboBox* Kind() const { return cbNoise_; }
    QLineEdit* Duration() const { return duration_; }
    static constexpr int kHelpTopic = 1056;

private:
    void SaveValues() override;
    QComboBox* cbNoise_ = nullptr;
    QLineEdit* duration_ = nullptr;
};

} // namespace tq::ui
