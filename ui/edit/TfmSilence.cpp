/*
 * Builds the Insert Silence dialog, which has a spin box without arrows holding up to three
 * decimals and Ok, Cancel and Help buttons, and places it where it last closed. The constructor
 * reads the stored value and position. Every way of closing, whether Ok, Cancel, Escape or Help,
 * goes through the done override, which commits the typed text and writes the position and value
 * back before the dialog ends.
 */
#include "ui/edit/TfmSilence.h"

#include "engine/shell/IniFile.h"
#include "ui/shell/Help.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tq::ui {
namespace {

constexpr const char* kSection = "InsSilence";
// Used only when the section holds no stored value yet.
constexpr double kDefaultSeconds = 0.125;

QPushButton* DialogButton(const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    return button;
}

} // namespace

TfmSilence::TfmSilence(TIniFile& ini, QWidget* parent) : QDialog(parent), ini_(ini) {
    setObjectName("fmSilence");
    setWindowTitle("Insert Silence");
    floatEdit1_ = new QDoubleSpinBox;
    floatEdit1_->setObjectName("FloatEdit1");
    floatEdit1_->setDecimals(3);
    // Allows up to a day of either sign, so a negative entry is accepted here as typed.
    floatEdit1_->setRange(-86400, 86400);
    floatEdit1_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    floatEdit1_->setValue(ini_.ReadFloat(kSection, "silence", kDefaultSeconds));

    // Enter in the value clicks Ok (the default button); Escape is the dialog's Cancel.
    auto* ok = DialogButton("btnOk", "Ok");
    ok->setDefault(true);
    auto* cancel = DialogButton("btnCancel", "Cancel");
    auto* help = DialogButton("btnHelp", "Help");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // done(kHelpResult) runs the override below, so closing through Help also stores the position
    // and value.
    connect(help, &QPushButton::clicked, this, [this] {
        OpenHelp(kHelpTopic);
        done(kHelpResult);
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {ok, cancel, help})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Enter silence duriation in seconds"));
    layout->addWidget(floatEdit1_);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());
    move(static_cast<int>(ini_.ReadInteger(kSection, "Left", 300)), static_cast<int>(ini_.ReadInteger(kSection, "Top", 200)));
}

double TfmSilence::Seconds() const { return floatEdit1_->value(); }

// interpretText commits text the user typed but never confirmed, so Seconds() and the stored value
// match what is on screen.
void TfmSilence::done(int result) {
    floatEdit1_->interpretText();
    TIniFile::TBatch batch(ini_);
    ini_.WriteInteger(kSection, "Top", y());
    ini_.WriteInteger(kSection, "Left", x());
    ini_.WriteFloat(kSection, "silence", Seconds());
    // The base done runs last, after the values are written.
    QDialog::done(result);
}

} // namespace tq::ui
