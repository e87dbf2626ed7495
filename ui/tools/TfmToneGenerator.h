#pragma once

#include "engine/tools/GeneratorCommands.h"
#include "ui/tools/GeneratorDialog.h"

class QComboBox;
class QLineEdit;

namespace tq::ui {

// "Tone Generator": kind, frequency (0.01 to a quarter of the document's rate), duration
// and amplitude; kept in the "ToneGenerator" section.
class TfmToneGenerator : public TfmGeneratorDialog {
    Q_OBJECT
public:
    TfmToneGenerator(TIniFile& ini, int32_t sampleRate, QWidget* parent = nullptr);
    // The dialog's values; valid after it ended with OK.
    TToneSettings Settings() const;
    QComboBox* Kind() const { return cbTone_; }
    QLineEdit* Frequency() const { return frequency_; }
    QLineEdit* Duration() const { return duration_; }
    static constexpr int kHelpTopic = 1055;

private:
    void SaveValues() override;
    QComboBox* cbTone_ = nullptr;
    QLineEdit* frequency_ = nullptr;
    QLineEdit* duration_ = nullptr;
};

} // namespace tq::ui
