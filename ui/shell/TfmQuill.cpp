/*
 * Builds and runs the main window: the document area, commands, menus, toolbars, status panels and
 * tool windows, with the settings read from the settings file. Each document window is added
 * through AddDocument, which wires the document's signals to the status panels, the Window menu
 * and ApplyAvailability. ApplyAvailability turns the active document's state and the busy count
 * into enabled flags for commands and menus. It runs on those signals and on a 100 ms timer. An
 * application-wide event filter sends keys and wheel turns to the active document, and turns a
 * document window's close into a queued save question.
 */
#include "ui/shell/TfmQuill.h"

#include "engine/audio/AudioDevices.h"
#include "engine/diagnostics/EventLog.h"
#include "engine/diagnostics/Trace.h"
#include "engine/document/CommandAvailability.h"
#include "engine/document/TimeFormat.h"
#include "engine/effects/Dsp.h"
#include "engine/recovery/Recovery.h"
#include "engine/shell/WindowGeometry.h"
#include "ui/diagnostics/ErrorReporter.h"
#include "ui/diagnostics/TfmLog.h"
#include "ui/diagnostics/TfmTrace.h"
#include "ui/diagnostics/UpdateChecker.h"
#include "ui/document/TfmAudio.h"
#include "ui/shell/CommandTable.h"
#include "ui/shell/Help.h"
#include "ui/shell/LevelMeter.h"
#include "ui/shell/ProgramIcon.h"
#include "ui/shell/Prompts.h"
#include "ui/shell/RecentFiles.h"
#include "ui/shell/TfmConfig.h"
#include "ui/shell/VolumeSlider.h"
#include "ui/tools/TfmFFT.h"
#include "ui/vsthost/VstPlugInMenu.h"

#include <QActionGroup>
#include <QApplication>
#include <QStatusBar>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QToolBar>

namespace tq::ui {

// The steps run in a fixed order: ini_ exists only after CreateFoldersAndSettings, and the
// analyser, the log switch, the recent files, the placement and the volume all read it.
TfmQuill::TfmQuill(QWidget* parent) : QMainWindow(parent) {
    setObjectName("fmQuill");
    setWindowTitle(kAppTitle);
    // The document windows show it too: a child without an icon of its own takes its parent's.
    setWindowIcon(ProgramIcon());
    setAcceptDrops(true);
    mdi_ = new QMdiArea;
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    // A null window, which comes when no document window is active, is ignored.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        if (window)
            DocumentActivated(qobject_cast<TfmAudio*>(window->widget()));
    });

    CreateFoldersAndSettings();
    CreateActions();
    CreateMenus();
    CreateToolbars();
    CreateStatusBar();
    log_ = new TfmLog(this);
    trace_ = new TfmTrace(this);
    fft_ = new TfmFFT(*ini_, this);
    fft_->setProperty(kHelpTopicProperty, 1054);
    addDockWidget(Qt::BottomDockWidgetArea, fft_);
    fft_->hide();
    EventLog().SetEnabled(LoadLogWindowEnabled(*ini_));
    LoadSiteAddress(*ini_);
    recent_ = std::make_unique<TRecentFiles>(*ini_);
    // The recent-file entries are rebuilt each time the menu opens. Entries marked "recent" are
    // deleted, and the current list goes above Exit. Separators are added only when there are
    // files: two files give a separator, file 1, file 2, a separator, then Exit.
    connect(recentMenu_, &QMenu::aboutToShow, this, [this] {
        // actions() returns a list that deleting an action does not change, and deleting a QAction
        // also removes it from the menu.
        for (QAction* action : recentMenu_->actions())
            if (action->property("recent").toBool())
                delete action;
        const QStringList files = recent_->Files();
        QAction* exit = actions_.value("mmiExit");
        if (!files.isEmpty())
            recentMenu_->insertSeparator(exit)->setProperty("recent", true);
        for (const QString& file : files) {
            QAction* entry = new QAction(file, recentMenu_);
            entry->setProperty("recent", true);
            // The file is checked when it is clicked, because it may have gone since the list was
            // read.
            connect(entry, &QAction::triggered, this, [this, file] {
                if (!QFileInfo::exists(file))
                    Warn(this, "File \"" + file + "\" does not exist");
                else
                    OpenDocument(file);
            });
            recentMenu_->insertAction(exit, entry);
        }
        if (!files.isEmpty())
            recentMenu_->insertSeparator(exit)->setProperty("recent", true);
    });

    RestorePlacement();
    // A missing position gives 100.
    volume_->setValue(static_cast<int>(ini_->ReadInteger("ToolbarstbVolume", "Position", 100)));
    preview_.SetVolume(TVolumeSlider::VolumeFor(volume_->value()));
    // Each move sets both the preview output and the active document, then moves the focus off the
    // slider.
    connect(volume_, &QSlider::valueChanged, this, [this](int position) {
        preview_.SetVolume(TVolumeSlider::VolumeFor(position));
        if (TfmAudio* document = ActiveDocument())
            document->SetVolume(TVolumeSlider::VolumeFor(position));
        statusBar()->setFocus();
    });
    // These are set before the Preferences form below is created, which is when the settings are
    // loaded.
    Cfg().ShowCentreLine = true;
    Cfg().ShowQuarterLines = true;
    Cfg().WheelSteps = 1;

    // The Preferences form loads the settings when it is created, after the folders exist.
    TSettingsContext context;
    context.Folders = folders_;
    context.OutputDevices = DeviceNames(OutputDevices());
    context.CaptureDevices = DeviceNames(CaptureDevices());
    preferences_ = new TfmConfig(*ini_, context, this);
    // The clipboard gets the temp folder as it stands after the Preferences form has loaded the
    // settings, not only the default set at start-up.
    clipboard_ = std::make_unique<TCopy2cb>(Cfg().TempFolder);
    dsp_ = std::make_unique<Tdsp>();
    StartVstScan();
    Tracer().SetSwitches(Cfg().LogEvents, Cfg().StrictLogging);
    ApplyToolbarVisibility();
    // Each toolbar writes its own visibility back to its Cfg flag through the member pointer.
    // Nothing is written while the main window is hidden, so hiding it does not clear the flags.
    // The signal's value must also match the bar's current state. The key is the section name
    // without its first eight characters.
    for (const auto& toolbar : Toolbars()) {
        QToolBar* bar = toolbars_.value(QString(toolbar.Section).mid(8));
        connect(bar, &QToolBar::visibilityChanged, this, [this, bar, flag = toolbar.Visible](bool visible) {
            if (!isHidden() && !bar->isHidden() == visible)
                Cfg().*flag = visible;
        });
    }

    // The stored format is the position of its entry in the group.
    timeFormats_->actions().at(Cfg().TimeFormat)->setChecked(true);
    actions_.value("mmiLoopPlayback")->setChecked(Cfg().LoopPlayback);
    actions_.value("mmiScrollPlayback")->setChecked(Cfg().ScrollPlayback);

    WireCommands();
    StartInstance();
    // The filter is application-wide, so keys and wheel turns aimed at any widget of this window
    // pass through eventFilter first.
    qApp->installEventFilter(this);
    ApplyAvailability();
    timer1_.setInterval(100);
    connect(&timer1_, &QTimer::timeout, this, &TfmQuill::TimerTick);
    timer1_.start();
    reporter_ = std::make_unique<TErrorReporter>(*ini_, folders_.SettingsFolder, *trace_, *this);
}

void TfmQuill::StartUpdateCheck() { updates_ = std::make_unique<TUpdateChecker>(*ini_, *this); }

// The filter goes first, so no events are routed through this window while it is taken apart.
// Deleting a document's sub-window also deletes the document inside it.
TfmQuill::~TfmQuill() {
    qApp->removeEventFilter(this);
    // Documents go first: each frees its steps and store files.
    for (TfmAudio* document : Documents())
        delete document->parentWidget();
    // With no lock taken, the name passed to the sweeps is empty.
    const std::string self = instance_ ? instance_->Name() : "";
    SweepTempFolder(Cfg().TempFolder, self);
    // The default folder is swept as well only when it differs, so no folder is swept twice. The
    // lock is released only after both sweeps.
    if (Cfg().TempFolder != folders_.DefaultTempFolder)
        SweepTempFolder(folders_.DefaultTempFolder, self);
    instance_.reset();
}

// A failure to create the folders is shown as a warning, and start-up goes on.
void TfmQuill::CreateFoldersAndSettings() {
    folders_ = LocateFolders();
    try {
        CreateFolders(folders_);
    } catch (const std::exception& error) {
        Warn(this, error.what());
    }
    // This default is used until the settings give another folder.
    Cfg().TempFolder = folders_.DefaultTempFolder;
    ini_ = std::make_unique<TIniFile>(folders_.SettingsFile());
    Tracer().Open(folders_.SettingsFolder);
}

namespace {

constexpr TRect kDefaultPlacement{100, 100, 1000, 700};

TRect ToRect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

// Qt's widget geometry is in device-independent pixels, the unit the settings keep.
TRect ReadPlacement(const TIniFile& ini, const TRect& fallback) {
    const auto read = [&ini](const char* key, int value) {
        return static_cast<int>(ini.ReadInteger("fmQuill", key, value));
    };
    return {read("Left", fallback.Left), read("Top", fallback.Top), read("width", fallback.Width),
            read("height", fallback.Height)};
}

} // namespace

// The screens go in with the primary one first, so RestoredPlacement sees it in the first
// position.
void TfmQuill::RestorePlacement() {
    storedPlacement_ = ReadPlacement(*ini_, kDefaultPlacement);
    // The primary screen first: it takes a placement that lies on no screen.
    const QScreen* primary = QGuiApplication::primaryScreen();
    std::vector<TRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.insert(screen == primary ? screens.begin() : screens.end(), ToRect(screen->availableGeometry()));
    restoredPlacement_ = RestoredPlacement(storedPlacement_, screens, kDefaultPlacement);
    resize(restoredPlacement_.Width, restoredPlacement_.Height);
    move(restoredPlacement_.Left, restoredPlacement_.Top);
    // The toolbar and dock layout is kept as Base64. An empty or unreadable value makes
    // restoreState return false and leaves the layout as built.
    restoreState(QByteArray::fromBase64(QByteArray::fromStdString(ini_->ReadString("Toolbars", "State", ""))));
}

// The stored, restored and current rectangles all go to PlacementToSave, which picks what is
// written.
void TfmQuill::SavePlacement() {
    const TRect current{x(), y(), width(), height()};
    const TRect placement = PlacementToSave(storedPlacement_, restoredPlacement_, current);
    TIniFile::TBatch batch(*ini_);
    ini_->WriteInteger("fmQuill", "Top", placement.Top);
    ini_->WriteInteger("fmQuill", "Left", placement.Left);
    ini_->WriteInteger("fmQuill", "width", placement.Width);
    ini_->WriteInteger("fmQuill", "height", placement.Height);
    ini_->WriteInteger("ToolbarstbVolume", "Position", volume_->value());
    ini_->WriteString("Toolbars", "State", saveState().toBase64().toStdString());
}

void TfmQuill::ApplyToolbarVisibility() {
    for (const auto& toolbar : Toolbars())
        toolbars_.value(QString(toolbar.Section).mid(8))->setVisible(Cfg().*toolbar.Visible);
}

// When no window is active, this falls back to the last one in creation order; it is null only
// when none is open.
TfmAudio* TfmQuill::ActiveDocument() const {
    QMdiSubWindow* window = mdi_->activeSubWindow();
    if (!window && !mdi_->subWindowList().isEmpty())
        window = mdi_->subWindowList().last();
    return window ? qobject_cast<TfmAudio*>(window->widget()) : nullptr;
}

// Sub-windows whose widget is not a TfmAudio are skipped.
QList<TfmAudio*> TfmQuill::Documents() const {
    QList<TfmAudio*> documents;
    for (QMdiSubWindow* window : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (auto* document = qobject_cast<TfmAudio*>(window->widget()))
            documents << document;
    return documents;
}

// WA_DeleteOnClose makes a finished close delete the window along with its document. The filter on
// the window sends its Close events through eventFilter.
void TfmQuill::AddDocument(TfmAudio* document) {
    QMdiSubWindow* window = mdi_->addSubWindow(document);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(document->Caption());
    PlaceNewWindow(window);
    KeepSystemMenuKeysInside(window);
    window->installEventFilter(this);
    connect(document, &TfmAudio::Activated, this, &TfmQuill::DocumentActivated);
    connect(document, &TfmAudio::SelectionMadeSignal, this, [this] { ApplyAvailability(); });
    connect(document, &TfmAudio::SelectionClearedSignal, this, [this] { ApplyAvailability(); });
    connect(document, &TfmAudio::InfoChanged, this, &TfmQuill::DocumentInfoChanged);
    connect(document, &TfmAudio::ChannelsChangedSignal, this, [this](TfmAudio* d) {
        DocumentInfoChanged(d);
        ApplyAvailability();
    });
    connect(document, &TfmAudio::TimeFormatChangedSignal, this, [this](TfmAudio* d) {
        timeFormats_->actions().at(static_cast<int>(d->State().TimeFormat()))->setChecked(true);
    });
    connect(document, &TfmAudio::LevelsChanged, this,
            [this](uint16_t left, uint16_t right) { meter_->SetLevels(left / 32768.0, right / 32768.0); });
    connect(document, &TfmAudio::BusyChangedSignal, this, &TfmQuill::SetBusy);
    connect(document, &TfmAudio::CommandRequested, this, &TfmQuill::RunCommand);
    // The source is found by component name among the open documents and dropped on the target at
    // dropX.
    connect(document, &TfmAudio::DropRequested, this, [this](TfmAudio* target, const QString& source, int dropX) {
        for (TfmAudio* document : Documents())
            if (document->ComponentName() == source)
                DropOnDocument(*document, *target, dropX);
    });
    // A new document starts at the slider's current volume.
    document->SetVolume(TVolumeSlider::VolumeFor(volume_->value()));
    window->show();
    document->setFocus();
    UpdateWindowMenu();
    DocumentActivated(document);
}

void TfmQuill::KeepSystemMenuKeysInside(QMdiSubWindow* window) {
    // The window's own menu (Close, Minimize...) answers only while the focus is inside
    // it, and gives way to the main window's commands where they share a key (Ctrl+W).
    QList<QKeySequence> taken;
    for (QAction* command : std::as_const(actions_))
        taken << command->shortcuts();
    for (QAction* action : window->systemMenu()->actions()) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QList<QKeySequence> keys = action->shortcuts();
        // For example, Ctrl+W held by a main-window command is taken off the window's own Close.
        keys.removeIf([&taken](const QKeySequence& key) { return taken.contains(key); });
        action->setShortcuts(keys);
    }
}

// The new window is already in the list, so the first window gets index 0.
void TfmQuill::PlaceNewWindow(QMdiSubWindow* window) {
    const QSize area = mdi_->viewport()->size();
    const QSize minimum = window->minimumSizeHint();
    const auto index = static_cast<int>(mdi_->subWindowList().size()) - 1;
    const TRect place = NewDocumentPlacement({area.width(), area.height()}, {minimum.width(), minimum.height()}, index);
    window->setGeometry(place.Left, place.Top, place.Width, place.Height);
}

void TfmQuill::DocumentActivated(TfmAudio* document) {
    if (!document)
        return;
    timeFormats_->actions().at(static_cast<int>(document->State().TimeFormat()))->setChecked(true);
    ApplyAvailability();
    DocumentInfoChanged(document);
}

void TfmQuill::DocumentInfoChanged(TfmAudio* document) {
    ShowDocumentInfo(document);
    UpdateWindowMenu();
}

// Only the active document with data updates the panels; panel 4 is not touched. ChannelMode 1
// shows "Stereo", and any other value shows "Mono".
void TfmQuill::ShowDocumentInfo(TfmAudio* document) {
    if (!document || document != ActiveDocument() || !document->HasData())
        return;
    const TtqAudiodata data = document->State().GetData();
    statusPanels_.value(0)->setText(QString::fromStdString(data.FormatName));
    statusPanels_.value(1)->setText(data.ChannelMode == 1 ? "Stereo" : "Mono");
    statusPanels_.value(2)->setText(QString("%1 Hz").arg(data.SampleRate));
    statusPanels_.value(3)->setText(QString("%1 bit").arg(data.BitsPerSample));
    statusPanels_.value(5)->setText(
        QString::fromStdString(DurationText(document->State().SampleCount(), data.SampleRate)));
}

void TfmQuill::UpdateWindowMenu() {
    // Entries change in place: the entry being clicked activates its document, which
    // lands here while the menu still runs that entry's click.
    const auto entryOf = [this](const QString& name) -> QAction* {
        for (QAction* action : windowMenu_->actions())
            if (action->objectName() == name)
                return action;
        return nullptr;
    };
    QStringList names;
    TfmAudio* active = ActiveDocument();
    for (TfmAudio* document : Documents()) {
        // A document's entry is named by its component name plus "mmi".
        names << document->ComponentName() + "mmi";
        QAction* entry = entryOf(names.last());
        if (!entry)
            entry = AddWindowEntry(document);
        entry->setText(document->Caption());
        entry->setChecked(document == active);
    }
    // An entry is removed only when its name begins with "Child" and no open document owns it, so
    // the menu's fixed commands stay. deleteLater keeps alive the entry whose click may still be
    // running.
    for (QAction* action : windowMenu_->actions())
        if (action->objectName().startsWith("Child") && !names.contains(action->objectName())) {
            windowMenu_->removeAction(action);
            action->deleteLater();
        }
}

QAction* TfmQuill::AddWindowEntry(TfmAudio* document) {
    QAction* entry = windowMenu_->addAction(document->Caption());
    entry->setObjectName(document->ComponentName() + "mmi");
    entry->setCheckable(true);
    // The window is restored first if minimized, then made active; the activation then reaches
    // DocumentActivated.
    connect(entry, &QAction::triggered, this, [this, document] {
        auto* window = qobject_cast<QMdiSubWindow*>(document->parentWidget());
        if (window->isMinimized())
            window->showNormal();
        mdi_->setActiveSubWindow(window);
    });
    return entry;
}

// The input stays at its defaults unless the active document has data, so with none the document
// commands all follow the empty case. An open busy count also counts as busy.
void TfmQuill::ApplyAvailability() {
    TAvailabilityInput input;
    TfmAudio* document = ActiveDocument();
    input.ClipboardHasData = Clipboard().HasData();
    if (document && document->HasData()) {
        const TDocumentState& state = document->State();
        input.HasDocument = true;
        input.Stereo = state.IsStereo();
        input.HasSamples = state.SampleCount() > 0;
        input.HasSelection = state.Selection().Exists;
        input.Busy = state.Busy() || busy_ > 0;
        input.NeedsSaving = state.IsModified(document->Caption().toStdString()) ||
                            (document->Codec() && document->Codec()->TagsModified);
        input.HistoryRow = state.History().HistoryRow();
        input.HistoryCount = state.History().HistoryCount();
        input.ZoomLevel = state.ZoomLevel();
        input.MaxZoomLevel = state.MaxZoomLevel();
        input.LevelDivisor = state.LevelDivisor();
    }
    input.MediaObjectsAvailable = dsp_->DmoAvailable();
    // Each name is matched first to an action, then to a menu; "SpecialEffects" maps to the menu
    // caption "Special Effects".
    const auto enabled = CommandAvailability(input);
    for (const auto& [name, on] : enabled) {
        const QString key = QString::fromStdString(name);
        if (QAction* action = actions_.value(key))
            action->setEnabled(on);
        else if (QMenu* menu = menus_.value(key == "SpecialEffects" ? "Special Effects" : key))
            menu->setEnabled(on);
    }
    // The window commands only need some document open, even one without data, and no busy work.
    const bool hasDocument = input.HasDocument || !Documents().isEmpty();
    for (const char* name : {"mmiCloseAll", "mmiCascade", "mmiTileHorizontally", "mmiTileVertically",
                             "mmiMinimizeAll", "mmiRestoreAll"})
        actions_.value(name)->setEnabled(hasDocument && busy_ == 0);
    // These menu entries mirror the enabled state of the commands they stand for.
    actions_.value("mmiLevelZoomIn")->setEnabled(actions_.value("acVerticalZoomIn")->isEnabled());
    actions_.value("mmiLevelZoomOut")->setEnabled(actions_.value("acVerticalZoomOut")->isEnabled());
    actions_.value("mmiCompressor")->setEnabled(actions_.value("acDynamics")->isEnabled());
    // New documents may come while the others are open; Close needs one that exists.
    if (!input.HasDocument && !Documents().isEmpty())
        actions_.value("acClose")->setEnabled(busy_ == 0);
    // The pop-up's entry name, minus its first three characters, names the main command whose
    // state it copies.
    if (document)
        for (QAction* action : document->PanePopup()->actions()) {
            const QString command = action->objectName().mid(3);
            if (QAction* main = actions_.value(command))
                action->setEnabled(main->isEnabled());
        }
}

// The update checker is advanced by the timer interval in ms, 100, on each tick. With no documents
// open, the format panels are cleared.
void TfmQuill::TimerTick() {
    if (updates_)
        updates_->Tick(timer1_.interval());
    ApplyAvailability();
    // Edits, drops and undo change the length without telling the main window.
    ShowDocumentInfo(ActiveDocument());
    fft_->FollowActiveDocument(ActiveDocument(), !Documents().isEmpty());
    if (Documents().isEmpty())
        for (int panel : {0, 1, 2, 3, 5})
            statusPanels_.value(panel)->clear();
}

void TfmQuill::RefreshCommands() { ApplyAvailability(); }

// busy_ counts open busy spells: two true signals and one false leave 1, so commands stay held
// back.
void TfmQuill::SetBusy(bool busy) {
    busy_ += busy ? 1 : -1;
    ApplyAvailability();
}

// The format is written to the settings at once, not at exit.
void TfmQuill::SetTimeFormat(int format) {
    Cfg().TimeFormat = static_cast<uint8_t>(format);
    ini_->WriteInteger("General", "TimeFormat", format);
    if (TfmAudio* document = ActiveDocument())
        document->State().SetTimeFormat(static_cast<TTimeFormat>(format));
}

// Closing is refused while busy, when the exit question is declined, or when CloseAll does not
// close everything. Only then are the placement saved and the tool windows closed.
void TfmQuill::closeEvent(QCloseEvent* event) {
    if (busy_ > 0) {
        event->ignore();
        return;
    }
    if (Cfg().ConfirmOnExit &&
        Ask(this, "Close the software", QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    if (!CloseAll()) {
        event->ignore();
        return;
    }
    SavePlacement();
    std::error_code error;
    // The error_code form of remove does not throw, so a missing file does not stop the close.
    std::filesystem::remove(Cfg().TempFolder / "TTS.wav", error);
    log_->close();
    trace_->close();
    if (fft_->isVisible())
        fft_->close();
    event->accept();
}

// A document window's first close is refused, and CloseDocument is queued to run after this event
// returns. A window whose "closing" property is set passes through.
bool TfmQuill::eventFilter(QObject* watched, QEvent* event) {
    // Close requests of a document window run its save question; refused while busy.
    if (event->type() == QEvent::Close && qobject_cast<QMdiSubWindow*>(watched)) {
        auto* window = static_cast<QMdiSubWindow*>(watched);
        auto* document = qobject_cast<TfmAudio*>(window->widget());
        if (document && !window->property("closing").toBool()) {
            event->ignore();
            QMetaObject::invokeMethod(this, [this, document] { CloseDocument(document); }, Qt::QueuedConnection);
            return true;
        }
        return false;
    }
    // Only keys and wheel turns are routed; every other event goes on unchanged.
    const bool key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    const bool wheel = event->type() == QEvent::Wheel;
    if (!key && !wheel)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Nothing is routed for other top-level windows, while a modal dialog is open, or while work
    // is busy.
    if (!widget || widget->window() != this || QApplication::activeModalWidget() || busy_ > 0)
        return false;
    if (wheel) {
        // Only wheel turns over the documents' area go to the active document.
        if (!mdi_->isAncestorOf(widget))
            return false;
        auto* wheelEvent = static_cast<QWheelEvent*>(event);
        // The vertical turn is used, or the horizontal one when there is no vertical turn. The
        // event is consumed over the documents' area even with no document open.
        const QPoint delta = wheelEvent->angleDelta();
        if (TfmAudio* document = ActiveDocument())
            document->HandleWheel(delta.y() ? delta.y() : delta.x(), wheelEvent->modifiers());
        return true;
    }
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    // F1: the help page of the focused element, or of the nearest parent that has one.
    if (event->type() == QEvent::ShortcutOverride && keyEvent->key() == Qt::Key_F1 &&
        keyEvent->modifiers() == Qt::NoModifier) {
        OpenHelp(HelpTopicOf(QApplication::focusWidget()));
        // The ShortcutOverride is accepted, and this flag then swallows the KeyPress that follows
        // it.
        keyConsumed_ = true;
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress && keyConsumed_) {
        keyConsumed_ = false;
        return true;
    }
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    // Alt+F10 maximizes the main window, and Alt+F5 restores it.
    if (keyEvent->key() == Qt::Key_F10 && keyEvent->modifiers() == Qt::AltModifier) {
        showMaximized();
        return true;
    }
    if (keyEvent->key() == Qt::Key_F5 && keyEvent->modifiers() == Qt::AltModifier) {
        showNormal();
        return true;
    }
    TfmAudio* document = ActiveDocument();
    if (!document)
        return false;
    // The keypad flag is passed on its own, so a keypad key with Ctrl reaches the document as Ctrl
    // with keypad set to true.
    const bool keypad = keyEvent->modifiers().testFlag(Qt::KeypadModifier);
    if (document->HandleKey(keyEvent->key(), keyEvent->modifiers() & ~Qt::KeypadModifier, keypad)) {
        keyConsumed_ = true;
        event->accept();
        return true;
    }
    return false;
}

} // namespace tq::ui
