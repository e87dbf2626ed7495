#pragma once

#include <QDialog>
#include <cstdint>
#include <filesystem>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace tq {
class TIniFile;
}

namespace tq::ui {

class TLabelledTrackBar;

// "Text To Speech": a text, a voice and a volume. On show it prepares "TTS.wav" in the
// temp folder (a file without speech until "Ok" speaks the text into it, in the
// document's rate and channel count) and lists the voices; "Ok" speaks, and the command
// then inserts the file. Geometry, voice and volume are kept in the "TTS" section.
class TfmTTS : public QDialog {
    Q_OBJECT
public:
    TfmTTS(TIniFile& ini, std::filesystem::path tempFolder, QWidget* parent = nullptr);

    // Set by the command before the dialog is shown; a rate of 0 closes it on show.
    void SetFormat(int32_t sampleRate, int channelMode);
    std::filesystem::path SpeechFile() const { return tempFolder_ / "TTS.wav"; }

    QPlainTextEdit* Text() const { return text_; }
    QComboBox* Voices() const { return cbVoices_; }
    TLabelledTrackBar* Volume() const { return tbVolume_; }
    QPushButton* OkButton() const { return ok_; }
    static constexpr int kHelpTopic = 1053;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The set-up on show; a failure shows its message and leaves the dialog open.
    void Prepare();
    void ChooseVoice(int index);
    void ChooseVolume(int volume);
    void Speak();

    TIniFile& ini_;
    std::filesystem::path tempFolder_;
    int32_t sampleRate_ = 0;
    int channelMode_ = 0;
    bool prepared_ = false;
    QPlainTextEdit* text_ = nullptr;
    QComboBox* cbVoices_ = nullptr;
    TLabelledTrackBar* tbVolume_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace tq::ui
