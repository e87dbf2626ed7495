/*
 * Runs a modal recording dialog around one TRecorder. Prepare builds the recorder for a rate and
 * channel count and resets the display; after that, the transport buttons and their Ctrl shortcuts
 * call Record, PlayPause, Stop and Clear on it. While a stream runs, a 100 ms timer ticks the
 * recorder, redraws the level meter and elapsed time, and drains events through Pump. The
 * recorder's wakeup also queues Pump onto the dialog's thread between ticks. Transport actions
 * dereference recorder_ unchecked, so Prepare must run first. Closing stops everything and saves
 * the window position that the constructor restores.
 */
#include "ui/recorder/TfmRecorder.h"

#include "engine/audio/AudioDevices.h"
#include "engine/shell/Errors.h"
#include "engine/shell/Settings.h"
#include "ui/shell/Help.h"
#include "ui/shell/LevelMeter.h"
#include "ui/shell/Prompts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QStyle>
#include <QToolButton>

namespace tq::ui {
namespace {

// Period of the display timer: while it is started, TimerTick runs ten times a second.
constexpr int kTickMs = 100;
constexpr int kHelpTopic = 1020;

// A red disc 20 pixels across, centred in a 32-pixel transparent square.
QIcon RecordGlyph() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::red);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(6, 6, 20, 20));
    return QIcon(pixmap);
}

QToolButton* GlyphButton(const QString& name, const QString& caption, const QIcon& glyph) {
    // Created without a parent; adding it to the transport layout in BuildLayout hands it to the
    // dialog.
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(glyph);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setMinimumWidth(56);
    return button;
}

} // namespace

TfmRecorder::TfmRecorder(TIniFile& ini, QWidget* parent) : QDialog(parent), ini_(ini) {
    setObjectName("TfmRecorder");
    BuildLayout();
    AddShortcuts();
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, &TfmRecorder::TimerTick);
    // Only Top is checked; if Left is missing it falls back to 0.
    if (ini_.ValueExists("Recorder", "Top"))
        move(static_cast<int>(ini_.ReadInteger("Recorder", "Left", 0)),
             static_cast<int>(ini_.ReadInteger("Recorder", "Top", 0)));
}

TfmRecorder::~TfmRecorder() {
    if (recorder_) {
        recorder_->Stop();
        // After stopping, the wakeup is replaced with an empty function, so the recorder no longer
        // holds a callback that captures this dialog.
        recorder_->SetWakeup({});
    }
}

void TfmRecorder::BuildLayout() {
    auto* layout = new QGridLayout(this);
    auto* display = new QWidget;
    display->setAutoFillBackground(true);
    QPalette dark = display->palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, QColor(0, 220, 0));
    display->setPalette(dark);
    auto* displayLayout = new QGridLayout(display);
    rate_ = new QLabel;
    channels_ = new QLabel;
    state_ = new QLabel("Stopped");
    elapsed_ = new QLabel("00:00:00");
    QFont large = elapsed_->font();
    large.setPointSizeF(large.pointSizeF() * 2);
    elapsed_->setFont(large);
    meter_ = new TLevelMeter;
    // Elapsed time spans rows 0 and 1 on the left, rate and channels share row 0, state fills row
    // 1, and the meter takes the full width of row 2.
    displayLayout->addWidget(elapsed_, 0, 0, 2, 1);
    displayLayout->addWidget(rate_, 0, 1);
    displayLayout->addWidget(channels_, 0, 2);
    displayLayout->addWidget(state_, 1, 1, 1, 2);
    displayLayout->addWidget(meter_, 2, 0, 1, 3);
    layout->addWidget(display, 0, 0, 1, 2);

    auto* transport = new QHBoxLayout;
    record_ = GlyphButton("sbtnRecord", "Rec", RecordGlyph());
    play_ = GlyphButton("sbtnPlay", "Play", style()->standardIcon(QStyle::SP_MediaPlay));
    stop_ = GlyphButton("sbtnStop", "Stop", style()->standardIcon(QStyle::SP_MediaStop));
    clear_ = GlyphButton("sbtnDelete", "Clear", style()->standardIcon(QStyle::SP_TrashIcon));
    for (QToolButton* button : {record_, play_, stop_, clear_})
        transport->addWidget(button);
    layout->addLayout(transport, 1, 0);
    connect(record_, &QToolButton::clicked, this, &TfmRecorder::Record);
    connect(play_, &QToolButton::clicked, this, &TfmRecorder::PlayPause);
    connect(stop_, &QToolButton::clicked, this, &TfmRecorder::Stop);
    connect(clear_, &QToolButton::clicked, this, &TfmRecorder::Clear);

    auto* side = new QVBoxLayout;
    auto* mixer = new QPushButton("Mixer");
    mixer->setObjectName("btnWinMixer");
    auto* close = new QPushButton("Close");
    close->setObjectName("btnClose");
    auto* help = new QPushButton("Help");
    help->setObjectName("btnHelp");
    for (QPushButton* button : {mixer, close, help}) {
        // Push buttons in a QDialog are auto-default; turning that off keeps Enter from pressing
        // Mixer, Close or Help.
        button->setAutoDefault(false);
        side->addWidget(button);
    }
    layout->addLayout(side, 1, 1);
    connect(mixer, &QPushButton::clicked, this, &TfmRecorder::Mixer);
    // Close goes through accept and therefore through done, which stops the recorder and saves the
    // position.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(help, &QPushButton::clicked, this, [] { OpenHelp(kHelpTopic); });
}

void TfmRecorder::AddShortcuts() {
    const std::pair<Qt::Key, std::function<void()>> keys[] = {
        {Qt::Key_R, [this] { Record(); }}, {Qt::Key_P, [this] { PlayPause(); }},
        {Qt::Key_S, [this] { Stop(); }},   {Qt::Key_D, [this] { Clear(); }},
        {Qt::Key_M, [this] { Mixer(); }},  {Qt::Key_Z, [this] { accept(); }}};
    // Each shortcut is Ctrl plus the key and is parented to the dialog, which deletes it; Ctrl+Z
    // closes the dialog like the Close button.
    for (const auto& [key, action] : keys)
        connect(new QShortcut(QKeySequence(Qt::CTRL | key), this), &QShortcut::activated, this, action);
}

int TfmRecorder::RecordFor(int sampleRate, int channelMode, const QString& title) {
    // Without a take file (a full or read-only temp folder) there is nothing to record into.
    if (!Try([&] { Prepare(sampleRate, channelMode, title); }))
        return QDialog::Rejected;
    return Prompts().Run(*this);
}

void TfmRecorder::Prepare(int sampleRate, int channelMode, const QString& title) {
    // channelMode 0 or 1 becomes 1 or 2 channels; assigning a new recorder destroys any previous
    // one.
    recorder_ = std::make_unique<TRecorder>(Cfg().TempFolder, sampleRate, channelMode + 1);
    recorder_->SetDevices(ResolveDevice(CaptureDevices(), Cfg().RecorderDevice),
                          ResolveDevice(OutputDevices(), Cfg().PlayerDevice), Cfg().PlayerLatency);
    // Streams report on their own threads; what they report is taken here, on this one.
    recorder_->SetWakeup([this] {
        // Queued, so Pump runs later in the dialog's event loop on its own thread, whichever
        // thread called the wakeup.
        QMetaObject::invokeMethod(
            this, [this] { Pump(); }, Qt::QueuedConnection);
    });
    rate_->setText(QString("%1Hz").arg(sampleRate));
    channels_->setText(channelMode == 1 ? "Stereo" : "Mono");
    // Resets the display so a dialog prepared again shows nothing of the previous take.
    timer_.stop();
    elapsed_->setText("00:00:00");
    state_->setText("Stoped");
    meter_->SetLevels(0, 0);
    setWindowTitle("Recorder - " + title);
}

// Runs action and shows any TError in a warning box; returns true only if action finished. Other
// exception types are not caught here.
bool TfmRecorder::Try(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const TError& error) {
        Warn(this, QString::fromStdString(error.what()));
        return false;
    }
}

void TfmRecorder::Record() {
    bool started = false;
    // The timer and the state text change only when the call neither threw nor returned false.
    if (!Try([&] { started = recorder_->Record(); }) || !started)
        return;
    timer_.start();
    state_->setText("Recording");
}

void TfmRecorder::PlayPause() {
    // The state before the call tells a fresh start from Idle, which zeroes the elapsed time,
    // apart from a resume out of Paused, which keeps it.
    const TRecorderState before = recorder_->State();
    bool changed = false;
    if (!Try([&] { changed = recorder_->PlayPause(); }) || !changed)
        return;
    // The state after the call picks the branch: Paused stops the timer and blanks the meter, and
    // anything else is treated as playing.
    if (recorder_->State() == TRecorderState::Paused) {
        timer_.stop();
        state_->setText("Paused");
        ShowPlayButton(false);
        meter_->SetLevels(0, 0);
        return;
    }
    if (before == TRecorderState::Idle)
        elapsed_->setText("00:00:00");
    timer_.start();
    state_->setText("Play");
    ShowPlayButton(true);
}

void TfmRecorder::Stop() {
    if (recorder_->State() == TRecorderState::Idle)
        return;
    // Read before Stop: any running state other than Recording is playback or pause, so the
    // elapsed time and play button get reset.
    const bool playback = recorder_->State() != TRecorderState::Recording;
    recorder_->Stop();
    ShowIdle(playback);
}

void TfmRecorder::ShowIdle(bool afterPlayback) {
    timer_.stop();
    meter_->SetLevels(0, 0);
    state_->setText("Stoped");
    // The elapsed recording time stays to be continued; playback's is reset.
    if (afterPlayback) {
        ShowPlayButton(false);
        elapsed_->setText("00:00:00");
    }
}

void TfmRecorder::Clear() {
    // A take can be cleared only while nothing runs; the elapsed time is zeroed only if the clear
    // succeeded.
    if (recorder_->State() != TRecorderState::Idle)
        return;
    if (Ask(this, "Delete current recording?", QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    if (Try([&] { recorder_->Clear(); }))
        elapsed_->setText("00:00:00");
}

void TfmRecorder::Mixer() {
    const QString program = QStandardPaths::findExecutable("pavucontrol");
    // An empty path means pavucontrol is not on PATH, and startDetached returns false when
    // launching fails; both cases show the same message.
    if (program.isEmpty() || !QProcess::startDetached(program, {}))
        Inform(this, "No volume control program found: install pavucontrol to set the recording levels.");
}

void TfmRecorder::TimerTick() {
    recorder_->Tick();
    ShowMeter();
    // Uses the counter of whichever stream is active: record ticks while Recording, play ticks
    // otherwise.
    const int64_t ticks =
        recorder_->State() == TRecorderState::Recording ? recorder_->RecordTicks() : recorder_->PlayTicks();
    // The readout updates only on multiples of 10, such as 20 or 30; other values leave the text
    // as it was.
    if (ticks % 10 == 0)
        ShowTicks(ticks);
    Pump();
}

void TfmRecorder::Pump() {
    // recorder_ stays null until Prepare has run.
    if (!recorder_)
        return;
    for (const TRecorderEvent& event : recorder_->Pump()) {
        // Every event resets the display to idle. A RecordError keeps the elapsed time while other
        // kinds reset it, and PlayDone alone ends without a warning.
        ShowIdle(event.Kind != TRecorderEventKind::RecordError);
        if (event.Kind != TRecorderEventKind::PlayDone)
            Warn(this, QString::fromStdString(event.Text));
    }
}

void TfmRecorder::ShowPlayButton(bool playing) {
    play_->setText(playing ? "Pause" : "Play");
    play_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
}

void TfmRecorder::ShowMeter() {
    const TPeaks peaks = recorder_->Peaks();
    // Peaks are divided by 32768, so 16384 shows as 0.5; a mono take shows its single level on
    // both bars.
    const double left = peaks.Left / 32768.0;
    meter_->SetLevels(left, recorder_->Channels() == 2 ? peaks.Right / 32768.0 : left);
}

void TfmRecorder::ShowTicks(int64_t ticks) {
    elapsed_->setText(QString::fromStdString(TickText(ticks)));
}

QString TfmRecorder::StateText() const {
    return state_->text();
}

QString TfmRecorder::TimerText() const {
    return elapsed_->text();
}

void TfmRecorder::done(int result) {
    // Stops the streams and the timer before the base class closes, whether accept, reject or the
    // window's close button led here.
    if (recorder_)
        recorder_->Stop();
    timer_.stop();
    // Saving inside Try means an ini failure shows a warning but still lets the dialog close.
    Try([this] {
        TIniFile::TBatch batch(ini_);
        ini_.WriteInteger("Recorder", "Top", y());
        ini_.WriteInteger("Recorder", "Left", x());
    });
    QDialog::done(result);
}

} // namespace tq::ui
