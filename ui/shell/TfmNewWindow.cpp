/*
 * Asks for the sample rate and channel count of a new empty document and keeps the chosen list
 * positions in the settings between runs. The constructor builds the form and selects the stored
 * positions. accept() lets the dialog close only with a whole rate in the allowed range, and
 * stores it for SampleRate(). done() runs on every close, Ok or Cancel, and writes both positions
 * back.
 */
#include "ui/shell/TfmNewWindow.h"

#include "engine/shell/IniFile.h"
#include "ui/shell/Help.h"
#include "ui/shell/Prompts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tq::ui {

TfmNewWindow::TfmNewWindow(TIniFile& ini, QWidget* parent) : QDialog(parent), ini_(ini) {
    setObjectName("fmNewWindow");
    setWindowTitle("New Audio File");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Select audio settings for the new audio stream"));
    auto* form = new QFormLayout;
    cbRate_ = new QComboBox;
    cbRate_->setEditable(true);
    for (const char* rate : {"8000", "11025", "16000", "22050", "32000", "44100", "48000", "88200", "96000"})
        cbRate_->addItem(rate);
    cbChannels_ = new QComboBox;
    cbChannels_->addItems({"Mono", "Stereo"});
    form->addRow("Sample rate", cbRate_);
    form->addRow("Channels", cbChannels_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton("Ok", QDialogButtonBox::AcceptRole);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    auto* help = buttons->addButton("Help", QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { OpenHelp(1001); });
    layout->addWidget(buttons);
    setFixedSize(sizeHint());

    // Maps a stored position to a valid list index, or to the fallback. With nine rates, a stored
    // 12 or -1 gives 4, which is "44100".
    const auto position = [](long long value, int count, int fallback) {
        return value >= 0 && value < count ? static_cast<int>(value) : fallback;
    };
    cbRate_->setCurrentIndex(position(ini_.ReadInteger("NewWindow", "sRate", 4), cbRate_->count(), 4));
    // The channel list always has two entries, so any stored value other than 0 or 1 selects Mono.
    cbChannels_->setCurrentIndex(position(ini_.ReadInteger("NewWindow", "channels", 0), 2, 0));
}

// Index 1 is "Stereo", which gives 2 channels; any other index gives 1.
int TfmNewWindow::ChannelCount() const { return cbChannels_->currentIndex() == 1 ? 2 : 1; }

void TfmNewWindow::accept() {
    // Only a whole rate in the range: a rate of 0 would divide by zero in the rulers and
    // write a WAVE file no player accepts.
    bool ok = false;
    // The text is trimmed first, so " 48000 " reads as 48000; text such as "44.1k" leaves ok
    // false.
    const int rate = cbRate_->currentText().trimmed().toInt(&ok);
    if (!ok || rate < kMinRate || rate > kMaxRate) {
        Prompts().Message(this, QMessageBox::Warning, windowTitle(), "Allowable values 1000-768000");
        cbRate_->setFocus();
        return;
    }
    rate_ = rate;
    QDialog::accept();
}

// This runs after Cancel too, so the positions are kept either way. A typed rate that is not in
// the list, such as "12345", gives -1, and the stored sRate stays as it was.
void TfmNewWindow::done(int result) {
    TIniFile::TBatch batch(ini_);
    const int rateIndex = cbRate_->findText(cbRate_->currentText());
    if (rateIndex >= 0)
        ini_.WriteInteger("NewWindow", "sRate", rateIndex);
    ini_.WriteInteger("NewWindow", "channels", cbChannels_->currentIndex());
    QDialog::done(result);
}

} // namespace tq::ui
