/*
 * Builds a document window and answers its document state. The window places two wave panes with
 * level rulers, a time ruler, zoom buttons and a scroll bar, transport buttons, read-outs and a
 * progress bar by hand in LayOut, not through a Qt layout. It is the state's listener and progress
 * sink: view, channel, busy, selection and time-format callbacks lead to a new layout, a redraw or
 * a signal to the main window. AttachStore binds a file stream to the state, the journal and the
 * player, and ReleaseData and the destructor unwind them. Waveform pictures are redrawn only when
 * the view, level steps or pane size change.
 */
#include "ui/document/TfmAudio.h"

#include "engine/document/BottomRow.h"
#include "engine/shell/Settings.h"
#include "engine/shell/Stamps.h"
#include "ui/document/TfmHistory.h"
#include "ui/document/WavePane.h"
#include "ui/document/WaveformRenderer.h"
#include "ui/shell/CommandIcons.h"
#include "ui/shell/Prompts.h"

#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QToolButton>

namespace tq::ui {
namespace {

constexpr int kTopBand = 9;
constexpr int kLeftColumn = 41;
constexpr int kTimeRuler = 20;
constexpr int kBarHeight = 28;
constexpr int kButton = 26;
constexpr int kMinimumWidth = 350;
constexpr int kReadoutWidth = 70;
constexpr int kReadoutPadding = 6;
constexpr int kProgressWidth = 121;
// LayOut matches these names, in this order, to the button positions ArrangeBottomRow returns, so
// names and count must agree with BuildLayout.
const char* const kTransportButtons[] = {"sbPlay", "sbPlayFromStart", "sbStop", "sbGotoStart", "sbGotoEnd"};

// A small flat button showing the picture of the command it stands for.
QToolButton* Button(QWidget* parent, const QString& name, const QString& hint, const QString& command) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(CommandIcon(*parent->style(), command));
    // The icon is drawn 4 pixels smaller than the command icon size so it fits the 26-pixel
    // button.
    button->setIconSize({kCommandIconSize - 4, kCommandIconSize - 4});
    button->setAutoRaise(true);
    button->setFixedSize(kButton, kButton);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLabel* Readout(QWidget* parent, const QString& name) {
    auto* panel = new QLabel(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFixedSize(kReadoutWidth, 23);
    return panel;
}

// How wide the text shows with every digit the font's widest: as wide as any value of
// the same length can be.
int WidestTextWidth(const QFontMetrics& metrics, const QString& text) {
    // Finds the digit this font draws widest; '0' wins any tie.
    QChar widest = '0';
    for (char digit = '1'; digit <= '9'; ++digit)
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest))
            widest = QChar(digit);
    QString sized = text;
    for (QChar& character : sized)
        if (character.isDigit())
            character = widest;
    return metrics.horizontalAdvance(sized);
}

// A read-out wide enough for its longest text inside its frame, never below its default.
int ReadoutWidth(const QLabel& panel, const std::string& longest) {
    const int text = WidestTextWidth(panel.fontMetrics(), QString::fromStdString(longest));
    // The text width plus both frame sides and the padding, but never below 70.
    return std::max(kReadoutWidth, text + 2 * panel.frameWidth() + kReadoutPadding);
}

} // namespace

TfmAudio::TfmAudio(const QString& caption, QWidget* parent) : QWidget(parent), caption_(caption) {
    // The object name is unique per window; drag and drop use it to identify the source document.
    setObjectName(QString::fromStdString(UniqueStampName("Child", "")));
    setWindowTitle(caption);
    // Closing only hides the window; whoever owns it decides when it is deleted.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(kMinimumWidth, 200);
    // Every document window starts with the cursor triangles and scroll playback on.
    Cfg().CursorStyle = 1;
    Cfg().ScrollPlayback = true;
    state_.SetListener(this);
    state_.SetProgress(this);
    BuildLayout();
    BuildPopups();
    history_ = new TfmHistory(state_.History(), this);
    history_->SetCaption(caption);
    // This runs after BuildPopups, because answering a time-format change checks an entry of the
    // time-format menu.
    state_.SetTimeFormat(static_cast<TTimeFormat>(Cfg().TimeFormat));
    // The 40 ms timer drives PlayerTick for the window's whole life, playing or not.
    timer1_.setInterval(40);
    connect(&timer1_, &QTimer::timeout, this, &TfmAudio::PlayerTick);
    timer1_.start();
    // The player may call the wakeup from another thread; the queued call moves the event handling
    // onto this window's thread.
    player_.SetWakeup([this] { QMetaObject::invokeMethod(this, [this] { TakePlayerEvents(); }, Qt::QueuedConnection); });
}

TfmAudio::~TfmAudio() {
    // Player first, then every step with its undo files, the store stream, and last the
    // codec module, which deletes the store file.
    player_.SetWakeup(nullptr);
    player_.CloseSource();
    journal_.reset();
    state_.ClearHistory();
    store_.reset();
    codec_.reset();
}

TJournalHeader TfmAudio::JournalHeader() const {
    const TtqAudiodata data = state_.GetData();
    TJournalHeader header;
    header.Owner = journalOwner_;
    // Only the store's file name is recorded, or an empty string without a store. Source and codec
    // type are recorded only when a codec exists.
    header.Store = store_ ? store_->FileName().filename().string() : "";
    header.Caption = caption_.toStdString();
    if (codec_) {
        header.Source = codec_->FileName.string();
        header.CodecType = static_cast<int>(codec_->CodecType);
    }
    header.FormatName = data.FormatName;
    header.BitsPerSample = data.BitsPerSample;
    return header;
}

void TfmAudio::RewriteJournal() {
    if (journal_)
        journal_->Rewrite();
}

void TfmAudio::SetCaption(const QString& caption) {
    caption_ = caption;
    setWindowTitle(caption);
    history_->SetCaption(caption);
    // The caption is part of the journal header, so the journal is rewritten to carry the new one.
    RewriteJournal();
}

void TfmAudio::BuildLayout() {
    pbLLevel_ = new TLevelRuler(*this, this);
    pbLLevel_->setObjectName("pbLLevel");
    pbRLevel_ = new TLevelRuler(*this, this);
    pbRLevel_->setObjectName("pbRLevel");
    levelFrame_ = new QWidget(this);
    pbLWave_ = new TWavePane(*this, 0, this);
    pbLWave_->setObjectName("pbLWave");
    pbRWave_ = new TWavePane(*this, 1, this);
    pbRWave_->setObjectName("pbRWave");
    bvWav_ = new QWidget(this);
    bvWav_->setObjectName("bvWav");
    bvWav_->setStyleSheet("background: #808080;");
    pbTime_ = new TTimeRuler(*this, this);
    pbTime_->setObjectName("pbTime");

    auto* zoomInV = Button(this, "sbZoomInV", "Level Zoom In", "acVerticalZoomIn");
    auto* zoomOutV = Button(this, "sbZoomOutV", "Level Zoom Out", "acVerticalZoomOut");
    auto* zoomInH = Button(this, "sbZoomInH", "Time Zoom in", "acTimeZoomIn");
    auto* zoomOutH = Button(this, "sbZoomOutH", "TimeZoom out", "acTimeZoomOut");
    connect(zoomInV, &QToolButton::clicked, this, [this] { state_.ZoomInLevel(); });
    connect(zoomOutV, &QToolButton::clicked, this, [this] { state_.ZoomOutLevel(); });
    connect(zoomInH, &QToolButton::clicked, this, [this] { state_.ZoomInTime(); });
    connect(zoomOutH, &QToolButton::clicked, this, [this] { state_.ZoomOutTime(); });
    scrollBar_ = new QScrollBar(Qt::Horizontal, this);
    scrollBar_->setObjectName("scrollBar");
    // Positions run 1 to 1000; UpdateControls later sets the page and the maximum from the view
    // state.
    scrollBar_->setRange(1, 1000);
    scrollBar_->setPageStep(1000);
    scrollBar_->setFocusPolicy(Qt::NoFocus);
    connect(scrollBar_, &QScrollBar::actionTriggered, this, [this](int) {
        // Queued, so the slider position is read only after the bar has finished applying the
        // action.
        QMetaObject::invokeMethod(this, [this] { state_.ScrollTo(scrollBar_->sliderPosition()); }, Qt::QueuedConnection);
    });

    auto* play = Button(this, "sbPlay", "Play", "acPlay");
    auto* playFromStart = Button(this, "sbPlayFromStart", "Play from start", "acPlayFromStart");
    auto* stop = Button(this, "sbStop", "Stop", "acStop");
    auto* gotoStart = Button(this, "sbGotoStart", "Go to start", "acGoToStart");
    auto* gotoEnd = Button(this, "sbGotoEnd", "Go to end", "acGotoEnd");
    connect(play, &QToolButton::clicked, this, [this] { Play(); });
    connect(playFromStart, &QToolButton::clicked, this, [this] { PlayFromStart(); });
    connect(stop, &QToolButton::clicked, this, [this] { StopPlay(); });
    connect(gotoStart, &QToolButton::clicked, this, [this] { state_.GoToStart(); });
    connect(gotoEnd, &QToolButton::clicked, this, [this] { state_.GoToEnd(); });

    pBar_ = new QProgressBar(this);
    pBar_->setObjectName("pBar");
    pBar_->setFixedHeight(17);
    pBar_->setTextVisible(false);
    pBar_->hide();
    pnlZoom_ = Readout(this, "pnlZoom");
    pnlPosition_ = Readout(this, "pnlPosition");
    pnlStart_ = Readout(this, "pnlStart");
    pnlEnd_ = Readout(this, "pnlEnd");
    FitReadouts();
    resize(600, 300);
}

void TfmAudio::LayOut() {
    const int w = width();
    const int h = height();
    const int waveTop = kTopBand;
    // Worked example for a height of 300: the waves get 300 − 9 − 20 − 56 = 215 pixels, never
    // fewer than 2.
    const int waveHeight = std::max(2, h - kTopBand - kTimeRuler - 2 * kBarHeight);
    const int waveWidth = std::max(1, w - kLeftColumn);
    const bool stereo = state_.IsStereo();
    // In stereo, with 215 pixels, the left pane gets 106, a 2-pixel grey bar sits at 115, and the
    // right pane starts at 117 with 107 pixels.
    const int leftHeight = stereo ? waveHeight / 2 - 1 : waveHeight;
    pbLWave_->setGeometry(kLeftColumn, waveTop, waveWidth, leftHeight);
    pbLLevel_->setGeometry(0, waveTop, kLeftColumn, leftHeight);
    pbRWave_->setVisible(stereo);
    pbRLevel_->setVisible(stereo);
    bvWav_->setVisible(stereo);
    if (stereo) {
        bvWav_->setGeometry(0, waveTop + leftHeight, w, 2);
        const int rightTop = waveTop + leftHeight + 2;
        pbRWave_->setGeometry(kLeftColumn, rightTop, waveWidth, waveTop + waveHeight - rightTop);
        pbRLevel_->setGeometry(0, rightTop, kLeftColumn, waveTop + waveHeight - rightTop);
    }
    pbTime_->setGeometry(kLeftColumn, waveTop + waveHeight, waveWidth, kTimeRuler);
    // The state is told the wave width so its view and zoom match the panes.
    state_.SetWaveWidth(waveWidth);

    const int barTop = waveTop + waveHeight + kTimeRuler;
    findChild<QToolButton*>("sbZoomInV")->move(2, barTop + 1);
    findChild<QToolButton*>("sbZoomOutV")->move(2 + kButton, barTop + 1);
    findChild<QToolButton*>("sbZoomInH")->move(w - 2 * kButton - 2, barTop + 1);
    findChild<QToolButton*>("sbZoomOutH")->move(w - kButton - 2, barTop + 1);
    // The scroll bar fills the space between the two zoom pairs: from x = 58 and w − 120 wide, but
    // at least 10.
    scrollBar_->setGeometry(2 * kButton + 6, barTop + 4, std::max(10, w - 4 * kButton - 16), kBarHeight - 8);

    const int rowTop = barTop + kBarHeight;
    // ArrangeBottomRow decides where the buttons, the four read-outs and the progress bar go, from
    // their widths and the window width.
    const TBottomRow row = ArrangeBottomRow(BottomRowParts(), w);
    for (size_t i = 0; i < row.ButtonLefts.size(); ++i)
        findChild<QToolButton*>(kTransportButtons[i])->move(row.ButtonLefts[i], rowTop + 1);
    QLabel* const panels[] = {pnlZoom_, pnlPosition_, pnlStart_, pnlEnd_};
    for (size_t i = 0; i < row.PanelLefts.size(); ++i)
        panels[i]->move(row.PanelLefts[i], rowTop + 3);
    pBar_->setGeometry(row.ProgressLeft, rowTop + 6, row.ProgressWidth, pBar_->height());
}

TBottomRowParts TfmAudio::BottomRowParts() const {
    TBottomRowParts parts;
    parts.Buttons = static_cast<int>(std::size(kTransportButtons));
    parts.ButtonWidth = kButton;
    parts.PanelWidths = {pnlZoom_->width(), pnlPosition_->width(), pnlStart_->width(), pnlEnd_->width()};
    parts.ProgressWidth = kProgressWidth;
    return parts;
}

// Panels are resized, and the window laid out again, only when a computed width differs. Start and
// end share the position panel's width. The minimum width is updated on every call so the bottom
// row always fits.
void TfmAudio::FitReadouts() {
    const int zoom = ReadoutWidth(*pnlZoom_, state_.LongestZoomRatioReadout());
    const int position = ReadoutWidth(*pnlPosition_, state_.LongestPositionReadout());
    if (zoom != pnlZoom_->width() || position != pnlPosition_->width()) {
        pnlZoom_->setFixedWidth(zoom);
        for (QLabel* panel : {pnlPosition_, pnlStart_, pnlEnd_})
            panel->setFixedWidth(position);
        LayOut();
    }
    setMinimumWidth(std::max(kMinimumWidth, ArrangeBottomRow(BottomRowParts(), width()).MinimumWidth));
}

void TfmAudio::AttachStore(std::unique_ptr<TtqFileStream> store, const TtqAudiodata& data) {
    store_ = std::move(store);
    // A decoded or new store knows its decimated copy already; a recovered one is read once
    // here, so that no drawing waits on scattered reads.
    store_->CompleteDecimated();
    sampleCache_.Clear();
    TtqAudiodata bound = data;
    bound.Store = store_.get();
    // The old journal is dropped before the new data is attached. A new journal exists only when
    // journalOwner_ is set.
    journal_.reset();
    state_.AttachData(bound);
    if (!journalOwner_.empty())
        journal_ = std::make_unique<TDocumentJournal>(state_, JournalFileOf(store_->FileName()),
                                                      [this] { return JournalHeader(); });
    state_.SetTimeFormat(static_cast<TTimeFormat>(Cfg().TimeFormat));
    // Resetting drawn_ makes the next Redraw draw the panes even if the view looks unchanged.
    drawn_ = {};
    player_.SetSource(store_->FileName(), Channels(bound), bound.SampleRate);
    player_.SetChannelFocus(state_.ChannelFocus());
    // LayOut runs before UpdateView, so the state knows the wave width and whether to split the
    // panes for stereo before it computes the view.
    LayOut();
    state_.UpdateView();
    history_->Refresh();
    emit InfoChanged(this);
}

void TfmAudio::ReleaseData() {
    // Playback stops first, which also returns the cursor and resumes capture. Then the player,
    // the journal and the history let go before the store.
    StopPlay();
    player_.CloseSource();
    journal_.reset();
    state_.ClearHistory();
    // The data description is kept and only its store pointer is cleared, so the window still
    // shows the format but has no samples.
    TtqAudiodata none = state_.GetData();
    none.Store = nullptr;
    state_.AttachData(none);
    store_.reset();
    sampleCache_.Clear();
    drawn_ = {};
    Redraw(true);
}

TWavePane* TfmAudio::Pane(int pane) const { return pane == 0 ? pbLWave_ : pbRWave_; }

void TfmAudio::resizeEvent(QResizeEvent*) {
    LayOut();
    // Without a store there is no view to update; only the layout follows the new size.
    if (store_)
        state_.UpdateView();
}

void TfmAudio::showEvent(QShowEvent*) { LayOut(); }

void TfmAudio::focusInEvent(QFocusEvent*) { emit Activated(this); }

void TfmAudio::BuildPopups() {
    pupWave_ = new QMenu(this);
    struct TEntry {
        const char* name;
        const char* caption;
        const char* shortcut;
    };
    const TEntry entries[] = {
        {"acCopy", "Copy", "Ctrl+C"},          {"acCut", "Cut", "Ctrl+X"},
        {"acDelete", "Delete", "Delete"},      {"acPasteMix", "Paste Mix", ""},
        {"acPasteInsert", "Paste Insert", "Shift+Ins"}, {"acPasteOverwrite", "Paste Overwrite", ""},
        {"acSelectall", "Select All", ""},     {"acSelecttostart", "Select to Start", "Shift+Home"},
        {"acSelecttoend", "Select to End", "Shift+End"}, {"acSelectspecified", "Select Specified...", ""},
        {"acTrim", "Trim", ""},                {"acTrimtostart", "Trim to Start", "Ctrl+M"},
        {"acTrimtoend", "Trim to End", "Ctrl+E"}, {"acInsSilence", "Insert Silence...", ""},
        {"acMute", "Mute", ""},                {"acFitvertically", "Fit Verticaly", "Ctrl+F"},
        {"pmiProperties", "Properties...", ""},
    };
    for (const auto& entry : entries) {
        QAction* action = pupWave_->addAction(entry.caption);
        // Actions are named "pmi" plus the command name; the command name itself is emitted for
        // the main window to run.
        action->setObjectName(QString("pmi") + entry.name);
        if (*entry.shortcut)
            action->setShortcut(QKeySequence(entry.shortcut));
        // WidgetShortcut makes the shortcuts fire only while the menu has focus, so they do not
        // compete with the main window's own shortcuts.
        action->setShortcutContext(Qt::WidgetShortcut);
        const QString name = entry.name;
        connect(action, &QAction::triggered, this, [this, name] { emit CommandRequested(name); });
    }

    pupTimeLevel_ = new QMenu(this);
    auto* group = new QActionGroup(pupTimeLevel_);
    // The menu order must match the TTimeFormat values 0 to 2, because TimeFormatChanged picks the
    // entry to check by that value.
    for (int format = 0; format < 3; ++format) {
        QAction* action = pupTimeLevel_->addAction(QStringList{"Samples", "Time", "Seconds"}[format]);
        action->setCheckable(true);
        group->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, format] { state_.SetTimeFormat(static_cast<TTimeFormat>(format)); });
    }
}

void TfmAudio::ChannelsChanged() {
    // The channel layout changed, so cached samples, the player's channels and rate, the pane
    // split and the drawn pictures are all renewed.
    sampleCache_.Clear();
    const TtqAudiodata data = state_.GetData();
    player_.SetChannels(Channels(data));
    player_.SetSampleRate(data.SampleRate);
    LayOut();
    drawn_ = {};
    emit ChannelsChangedSignal(this);
}

void TfmAudio::BusyChanged(bool busy) {
    // Steps, undo and redo are the store's only writers: what was read before is void.
    sampleCache_.Clear();
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
        // Progress steps stop short of the last block: the bar goes when the step ends.
        pBar_->hide();
    }
    emit BusyChangedSignal(busy);
}

void TfmAudio::SelectionMade() { emit SelectionMadeSignal(this); }

void TfmAudio::SelectionCleared() { emit SelectionClearedSignal(this); }

void TfmAudio::TimeFormatChanged() {
    const auto actions = pupTimeLevel_->actions();
    // Checks the menu entry whose index equals the time format.
    actions[static_cast<int>(state_.TimeFormat())]->setChecked(true);
    UpdateControls();
    emit TimeFormatChangedSignal(this);
}

void TfmAudio::ShowMessage(const std::string& text) {
    Inform(this, QString::fromStdString(text));
}

void TfmAudio::ViewChanged() {
    UpdateControls();
    Redraw(true);
}

void TfmAudio::UpdateControls() {
    // Blocking signals keeps these programmatic changes from looking like user scrolling.
    const QSignalBlocker blocker(scrollBar_);
    // The bar's positions run 1..1000 with the page inside them, as the view state counts.
    scrollBar_->setPageStep(state_.ScrollPage());
    // The maximum is 1001 minus the page, so value plus page never passes 1000. For example, a
    // page of 200 gives a maximum of 801, covering 801 to 1000.
    scrollBar_->setMaximum(std::max(1, 1001 - state_.ScrollPage()));
    scrollBar_->setValue(state_.ScrollPosition());
    FitReadouts();
    const bool playing = PlayerState() != TPlayerState::Idle;
    // While playing or paused, the position read-out follows playback; otherwise it follows the
    // cursor.
    ShowReadouts(playing ? playPosition_ : state_.Cursor());
}

void TfmAudio::ShowReadouts(int64_t position) {
    pnlZoom_->setText(QString::fromStdString(state_.ZoomRatioReadout()));
    pnlPosition_->setText(QString::fromStdString(state_.PositionReadout(position)));
    pnlStart_->setText(QString::fromStdString(state_.StartReadout()));
    pnlEnd_->setText(QString::fromStdString(state_.EndReadout()));
}

QSize TfmAudio::PictureSize(const QWidget& pane) const {
    // The picture size is in device pixels, and at least 1 by 1 so an empty pane still has a valid
    // image.
    return (QSizeF(pane.size()) * devicePixelRatioF()).toSize().expandedTo({1, 1});
}

void TfmAudio::Redraw(bool force) {
    // The view is compared by start, end, level steps and left picture size; any difference, or
    // force, means the pictures are drawn again.
    const TDrawnView view{state_.ViewStart(), state_.ViewEnd(), state_.LevelSteps(), PictureSize(*pbLWave_)};
    if (force || !(view == drawn_))
        DrawPanes();
    // While a selection is still being made, the position read-out follows the cursor even during
    // playback.
    if (!state_.Selection().Exists || state_.Selection().Complete)
        ShowReadouts(PlayerState() != TPlayerState::Idle ? playPosition_ : state_.Cursor());
    else
        ShowReadouts(state_.Cursor());
    pbLWave_->update();
    pbRWave_->update();
    pbTime_->update();
    pbLLevel_->update();
    pbRLevel_->update();
}

void TfmAudio::DrawPanes() {
    // Fresh pictures only when the panes changed size: new memory costs a page fault per
    // page on its first touch. They hold the panes in device pixels: on a scaled screen
    // the waveform is drawn at the screen's resolution, not enlarged.
    for (auto [picture, pane] : {std::pair{&cleanLeft_, pbLWave_}, std::pair{&cleanRight_, pbRWave_}})
        if (picture->size() != PictureSize(*pane))
            *picture = QImage(PictureSize(*pane), QImage::Format_RGB32);
    TWaveformRequest request;
    const TtqAudiodata data = state_.GetData();
    request.Store = data.Store;
    request.Stereo = state_.IsStereo();
    request.SampleCount = state_.SampleCount();
    request.ViewStart = state_.ViewStart();
    request.ViewEnd = state_.ViewEnd();
    request.ZoomLevel = state_.ZoomLevel();
    request.Divisor = state_.LevelDivisor();
    // Display accuracy below 1 is raised to 1.
    request.Accuracy = std::max(1, Cfg().DisplayAccuracy);
    request.CentreLine = Cfg().ShowCentreLine;
    request.QuarterLines = Cfg().ShowQuarterLines;
    request.Cache = &sampleCache_;
    request.PixelRatio = devicePixelRatioF();
    // One call draws both pictures and returns the number of samples read, which is added to a
    // running total.
    samplesRead_ = DrawWaveform(request, cleanLeft_, &cleanRight_);
    totalRead_ += samplesRead_;
    drawn_ = {state_.ViewStart(), state_.ViewEnd(), state_.LevelSteps(), PictureSize(*pbLWave_)};
}

void TfmAudio::Step(int64_t position, int64_t total) {
    // A total of zero or less, or a position at or past the total, hides the bar.
    if (total <= 0 || position >= total) {
        pBar_->hide();
        return;
    }
    // Both values are capped at INT32_MAX to fit the progress bar's int range; very long totals
    // are simply cut off at the top.
    pBar_->setMaximum(static_cast<int>(std::min<int64_t>(total, INT32_MAX)));
    pBar_->setValue(static_cast<int>(std::min<int64_t>(position, INT32_MAX)));
    pBar_->show();
}

void TfmAudio::ProcessMessages() {
    // Windows repaint, but no command, key or click reaches any window meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace tq::ui
