#pragma once

#include <QDialog>

class QVBoxLayout;
class QComboBox;
class QRadioButton;
class QCheckBox;

namespace tq {
class Tcodec;
struct TEncoderSettings;
} // namespace tq

namespace tq::ui {

// What every encoder options dialog shares: the codec module it works on, "Ok",
// "Cancel" and "Help". The controls show the module's settings once it is set; "Ok"
// writes them back, "Cancel" and Escape change nothing.
class TfmEncoderOptions : public QDialog {
    Q_OBJECT
public:
    void SetCodec(Tcodec* codec);
    // Raises TError "Codec has not been set" when no module was set.
    int exec() override;
    void accept() override;

protected:
    TfmEncoderOptions(const QString& caption, int helpTopic, QWidget* parent);
    // The layout the dialog's own controls go into, above the buttons.
    QVBoxLayout* Body() const { return body_; }
    virtual void Show(const TEncoderSettings& settings) = 0;
    // Writes the controls into settings; false keeps the dialog open.
    virtual bool Write(TEncoderSettings& settings) = 0;

    // A list of items whose index is the value, named for its control.
    static QComboBox* IndexList(const QString& name, const QStringList& items, QWidget* parent);
    static QRadioButton* Radio(const QString& name, const QString& text, QWidget* parent);
    static QCheckBox* Check(const QString& name, const QString& text, QWidget* parent);

private:
    Tcodec* codec_ = nullptr;
    QVBoxLayout* body_;
};

} // namespace tq::ui
