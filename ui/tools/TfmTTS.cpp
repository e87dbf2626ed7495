/*
 * Runs the text-to-speech dialog. On its first show it checks that a sample rate was set, prepares
 * the speech file, fills the voice list from the speech engine and restores the stored voice and
 * volume. The voice and volume controls are connected only after that preparation succeeds, and
 * from then on their changes go to the engine and the "TTS" section. "Ok" speaks the text into the
 * speech file and accepts; done stores the geometry however the dialog ends.
 */
#include "ui/tools/TfmTTS.h"

#include "engine/shell/Errors.h"
#include "engine/shell/IniFile.h"
#include "engine/tools/Speech.h"
#include "ui/effects/LabelledTrackBar.h"
#include "ui/shell/Help.h"
#include "ui/shell/Prompts.h"
#include "ui/tools/GeneratorDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tq::ui {
namespace {

constexpr const char* kSection = "TTS";
constexpr int kDefaultVolume = 90;

} // namespace

TfmTTS::TfmTTS(TIniFile& ini, std::filesystem::path tempFolder, QWidget* parent)
    : QDialog(parent), ini_(ini), tempFolder_(std::move(tempFolder)) {
    setObjectName("fmTTS");
    setWindowTitle("Text To Speech");
    text_ = new QPlainTextEdit;
    text_->setObjectName("Memo1");
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cbVoices_ = new QComboBox;
    cbVoices_->setObjectName("cbVoices");
    tbVolume_ = new TLabelledTrackBar("tbVolume", "Volume: <pos>", 10, 100);
    ok_ = DialogButton("btnOk", "Ok");
    auto* cancel = DialogButton("btnCancel", "Cancel");
    auto* help = DialogButton("btnHelp", "Help");
    connect(ok_, &QPushButton::clicked, this, &TfmTTS::Speak);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { OpenHelp(kHelpTopic); });

    // The text grows with the dialog; voice, volume and buttons keep to the right and bottom.
    auto* controls = new QHBoxLayout;
    controls->addStretch();
    controls->addWidget(new QLabel("Voice"));
    controls->addWidget(cbVoices_);
    controls->addWidget(tbVolume_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {ok_, cancel, help})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_, 1);
    layout->addLayout(controls);
    layout->addLayout(buttons);
    setMinimumSize(500, 300);
    // The whole geometry comes from the ini file, with defaults for a first run.
    setGeometry(static_cast<int>(ini_.ReadInteger(kSection, "Left", 300)),
                static_cast<int>(ini_.ReadInteger(kSection, "Top", 200)),
                static_cast<int>(ini_.ReadInteger(kSection, "Width", 520)),
                static_cast<int>(ini_.ReadInteger(kSection, "Height", 320)));
}

void TfmTTS::SetFormat(int32_t sampleRate, int channelMode) {
    sampleRate_ = sampleRate;
    channelMode_ = channelMode;
}

void TfmTTS::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // prepared_ makes the set-up run once, even if the dialog is hidden and shown again.
    if (prepared_)
        return;
    prepared_ = true;
    if (sampleRate_ == 0) {
        Inform(this, "Sampling rate has not been defined");
        // The reject is deferred through a zero-delay single shot, so it runs after showEvent has
        // returned rather than during the show.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    Prepare();
}

void TfmTTS::Prepare() {
    try {
        // A channel mode of 1 gives two channels and any other value gives one. The file starts
        // with no speech.
        WriteSpeechFile(SpeechFile(), {}, SpeechFileRate(sampleRate_), channelMode_ == 1 ? 2 : 1);
        for (const std::string& voice : Speech().Voices())
            cbVoices_->addItem(QString::fromStdString(voice));
        // The key is created with 0 when missing, so it exists from then on.
        if (!ini_.ValueExists(kSection, "TTSvoice"))
            ini_.WriteInteger(kSection, "TTSvoice", 0);
        const int voice = static_cast<int>(ini_.ReadInteger(kSection, "TTSvoice", 0));
        // A stored index outside the list, such as 5 with three voices, falls back to the first
        // voice.
        cbVoices_->setCurrentIndex(voice >= 0 && voice < cbVoices_->count() ? voice : 0);
        // Called directly because the currentIndexChanged connection is made only at the end of
        // Prepare.
        ChooseVoice(cbVoices_->currentIndex());
        tbVolume_->SetPosition(static_cast<int>(ini_.ReadInteger(kSection, "TTSvolume", kDefaultVolume)));
        Speech().SetVolume(tbVolume_->Position());
    } catch (const TError& error) {
        Warn(this, error.what());
        // Returning before the connections are made means later control changes do not reach the
        // engine.
        return;
    }
    connect(cbVoices_, &QComboBox::currentIndexChanged, this, &TfmTTS::ChooseVoice);
    connect(tbVolume_, &TLabelledTrackBar::PositionChanged, this, &TfmTTS::ChooseVolume);
}

void TfmTTS::ChooseVoice(int index) {
    // An empty combo reports -1, which selects nothing.
    if (index < 0)
        return;
    Speech().SelectVoice(static_cast<size_t>(index));
    ini_.WriteInteger(kSection, "TTSvoice", index);
}

void TfmTTS::ChooseVolume(int volume) {
    Speech().SetVolume(volume);
    ini_.WriteInteger(kSection, "TTSvolume", volume);
}

void TfmTTS::Speak() {
    try {
        Speech().Speak(text_->toPlainText().toStdString(), SpeechFile(), sampleRate_,
                       channelMode_ == 1 ? 2 : 1);
    } catch (const std::exception& error) {
        Warn(this, error.what());
        return;
    }
    accept();
}

void TfmTTS::keyPressEvent(QKeyEvent* event) {
    if (PlainEscape(*event))
        return reject();
    if (event->key() == Qt::Key_Escape)
        return event->ignore();
    QDialog::keyPressEvent(event);
}

void TfmTTS::done(int result) {
    // The geometry is saved before QDialog::done hides the dialog, for accept and reject alike.
    TIniFile::TBatch batch(ini_);
    ini_.WriteInteger(kSection, "Top", y());
    ini_.WriteInteger(kSection, "Left", x());
    ini_.WriteInteger(kSection, "Height", height());
    ini_.WriteInteger(kSection, "Width", width());
    QDialog::done(result);
}

} // namespace tq::ui
