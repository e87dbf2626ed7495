#pragma once

#include "engine/recorder/Recorder.h"
#include "engine/shell/IniFile.h"

#include <QDialog>
#include <QTimer>
#include <memory>

class QLabel;
class QToolButton;
class QPushButton;

namespace tq::ui {

class TLevelMeter;

// The recorder dialog: records from the preferences' input in the document's rate and
// channels into a take, plays the take back, clears it, and on closing leaves a
// non-empty take for the document to insert. Capture and playback report to it on its
// own thread; Stop and Close return only once both streams have ended.
class TfmRecorder : public QDialog {
    Q_OBJECT
public:
    explicit TfmRecorder(TIniFile& ini, QWidget* parent = nullptr);
    ~TfmRecorder() override;

    // Sets the rate and channels (channelMode 0 mono, 1 stereo), makes a new take and
    // shows the dialog modally; when the take cannot be made, says why and returns Rejected.
    int RecordFor(int sampleRate, int channelMode, const QString& title);
    // Up to the dialog being shown: the same set-up without the modal loop.
    void Prepare(int sampleRate, int channelMode, const QString& title);
    bool HasRecording() const { return recorder_ && recorder_->HasRecording(); }
    std::filesystem::path RecordingFileName() const {
        return recorder_ ? recorder_->TakeFile() : std::filesystem::path{};
    }
    TRecorder* Recorder() const { return recorder_.get(); }

    void Record();
    void PlayPause();
    void Stop();
    void Clear();
    void Mixer();
    QString StateText() const;
    QString TimerText() const;

protected:
    void done(int result) override;

private:
    void BuildLayout();
    void AddShortcuts();
    void TimerTick();
    void Pump();
    void ShowIdle(bool afterPlayback);
    void ShowPlayButton(bool playing);
    void ShowMeter();
    void ShowTicks(int64_t ticks);
    bool Try(const std::function<void()>& action);

    TIniFile& ini_;
    std::unique_ptr<TRecorder> recorder_;
    QTimer timer_;
    QLabel* rate_ = nullptr;
    QLabel* channels_ = nullptr;
    QLabel* state_ = nullptr;
    QLabel* elapsed_ = nullptr;
    TLevelMeter* meter_ = nullptr;
    QToolButton* record_ = nullptr;
    QToolButton* play_ = nullptr;
    QToolButton* stop_ = nullptr;
    QToolButton* clear_ = nullptr;
};

} // namespace tq::ui
