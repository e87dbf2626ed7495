#pragma once

#include "engine/tools/GeneratorCommands.h"
#include "ui/tools/GeneratorDialog.h"

class QLineEdit;

namespace tq::ui {

// "DTMF Synthesis": the sequence to dial, tone, break and pause lengths (0.1 to 2 s) and
// amplitude; kept in the "dtmfGenerator" section.
class TfmDtmf : public TfmGeneratorDialog {
    Q_OBJECT
public:
    explicit TfmDtmf(TIniFile& ini, QWidget* parent = nullptr);
    TDtmfSettings Settings() const;
    QLineEdit* Sequence() const { return sequence_; }
    QLineEdit* ToneLength() const { return tone_; }
    static constexpr int kHelpTopic = 1057;

private:
    void SaveValues() override;
    QLineEdit* sequence_ = nullptr;
    QLineEdit* tone_ = nullptr;
    QLineEdit* break_ = nullptr;
    QLineEdit* pause_ = nullptr;
};

} // namespace tq::ui
