#pragma once

#include <QDialog>

class QDoubleSpinBox;

namespace tq {
class TIniFile;
}

namespace tq::ui {

// "Insert Silence": the length of silence to insert, in seconds. Position and value are
// kept in the "InsSilence" section; the value is written whatever the dialog's result.
class TfmSilence : public QDialog {
    Q_OBJECT
public:
    explicit TfmSilence(TIniFile& ini, QWidget* parent = nullptr);

    // The value as typed; the command inserts its absolute value.
    double Seconds() const;
    QDoubleSpinBox* FloatEdit() const { return floatEdit1_; }

    // The dialog's result after its Help button: the help page opens and the dialog closes.
    static constexpr int kHelpResult = 5;
    static constexpr int kHelpTopic = 1047;

public slots:
    void done(int result) override;

private:
    TIniFile& ini_;
    QDoubleSpinBox* floatEdit1_ = nullptr;
};

} // namespace tq::ui
