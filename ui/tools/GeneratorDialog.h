#pragma once

#include "engine/tools/GeneratorRanges.h"
#include "ui/shell/DialogButtons.h"

#include <QDialog>
#include <vector>

class QFormLayout;
class QKeyEvent;
class QLineEdit;
class QPushButton;

namespace tq {
class TIniFile;
}

namespace tq::ui {

class TLabelledTrackBar;

// What the three generator dialogs share: fixed size, "Ok", "Cancel" and "Help", the
// amplitude bar (1 to 100 %), the position kept in the dialog's settings section, and
// edit fields whose range is checked when they lose the focus and all again on "Ok" (and
// so on Enter, which presses "Ok"): a value out of range shows the range's message, takes
// the bound and keeps the dialog open, so no value outside the ranges reaches a generator.
class TfmGeneratorDialog : public QDialog {
    Q_OBJECT
public:
    // Position / 100.
    float Amplitude() const;
    TLabelledTrackBar* AmplitudeBar() const { return amplitude_; }
    QPushButton* OkButton() const { return ok_; }
    // Checks every ranged field as leaving it does; false when one was out of range.
    bool CheckFields();

public slots:
    void done(int result) override;

protected:
    TfmGeneratorDialog(TIniFile& ini, const char* section, const QString& caption, int helpTopic,
                       QWidget* parent);
    // A ranged field in the form, holding text.
    QLineEdit* AddField(const QString& name, const QString& label, const TFieldRange& range,
                        const QString& text);
    // The value of a field CheckFields has passed.
    double FieldValue(const QLineEdit* edit) const;
    // Adds the amplitude bar at position and the buttons below the form, fixes the size
    // and restores the position.
    void Finish(int amplitude);
    // Writes the dialog's own values to its section (the amplitude and position are
    // written by done).
    virtual void SaveValues() = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    TIniFile& ini_;
    const char* section_;
    QFormLayout* form_ = nullptr;

private:
    struct TRangedField {
        QLineEdit* Edit;
        TFieldRange Range;
    };
    const TRangedField* FieldOf(const QObject* edit) const;
    bool CheckField(const TRangedField& field);

    int helpTopic_;
    std::vector<TRangedField> fields_;
    TLabelledTrackBar* amplitude_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace tq::ui
