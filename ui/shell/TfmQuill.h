#pragma once

#include "engine/audio/PreviewPlayer.h"
#include "engine/edit/Copy2cb.h"
#include "engine/recovery/InstanceLock.h"
#include "engine/recovery/Journal.h"
#include "engine/shell/IniFile.h"
#include "engine/shell/Settings.h"
#include "engine/shell/Tiling.h"
#include "engine/shell/WindowGeometry.h"

#include <QMainWindow>
#include <QMap>
#include <QTimer>

#include <functional>
#include <memory>

namespace tq {
class Tcodec;
class Tdsp;
}

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QActionGroup;

namespace tq::ui {

class TErrorReporter;
class TUpdateChecker;
class TfmAudio;
class TfmConfig;
class TfmFFT;
class TfmLog;
class TfmTrace;
class TLevelMeter;
class TVolumeSlider;
class TRecentFiles;
class TVstPlugInMenu;

// The main window: menus, command list, seven toolbars, status bar, Window menu, level
// meter and volume slider around the document windows. Commands act on the active
// document; their enabled state comes from the engine's availability rules.
class TfmQuill : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmQuill(QWidget* parent = nullptr);
    ~TfmQuill() override;

    QAction* Action(const QString& name) const { return actions_.value(name); }
    QMenu* Menu(const QString& caption) const { return menus_.value(caption); }
    QToolBar* Toolbar(const QString& name) const { return toolbars_.value(name); }
    TfmAudio* ActiveDocument() const;
    QList<TfmAudio*> Documents() const;
    TfmConfig* Preferences() const { return preferences_; }
    TfmLog* LogWindow() const { return log_; }
    TfmTrace* TraceWindow() const { return trace_; }
    // The capture notifier, registered at the end of the window's start-up.
    TErrorReporter& ErrorReporter() { return *reporter_; }
    // The once-a-run update check, which the timer drives once it is started.
    void StartUpdateCheck();
    TUpdateChecker* UpdateChecker() const { return updates_.get(); }
    TfmFFT* Analyser() const { return fft_; }
    TLevelMeter* Meter() const { return meter_; }
    TVolumeSlider* VolumeSlider() const { return volume_; }
    QLabel* StatusPanel(int index) const { return statusPanels_.value(index); }
    TIniFile& Settings() { return *ini_; }
    TCopy2cb& Clipboard() { return *clipboard_; }
    // The processors the effects share.
    Tdsp& Dsp() { return *dsp_; }
    // The one effect preview output; the volume slider sets its volume.
    TPreviewPlayer& PreviewPlayer() { return preview_; }
    // The "VST plugins" menu and the program's plug-in host.
    TVstPlugInMenu& VstPlugIns() { return *vstMenu_; }

    // File commands.
    TfmAudio* NewDocument(int sampleRate, int channels);
    TfmAudio* OpenDocument(const QString& fileName);
    // Files of a start or handed over by a later start; brings the window to the front
    // without changing its state.
    void OpenFiles(const QStringList& files);
    // Runs step from the event loop once no modal prompt (crash recovery, crash report) is
    // open: a prompt's own loop would run it behind the prompt, and a file opened then
    // brings the main window above it.
    void AfterPrompts(std::function<void()> step);
    // "Save" and "Save as..."; each returns whether the file was written.
    bool FileSave(TfmAudio* document);
    bool FileSaveAs(TfmAudio* document);
    // After Save as: the document takes the saved file's name and, when the file decodes,
    // its data.
    void ReloadAfterSave(TfmAudio& document, const QString& file);
    // Runs the save question; true when the document was closed.
    bool CloseDocument(TfmAudio* document);
    bool CloseAll();
    void RefreshCommands();
    // Runs every 100 ms.
    void TimerTick();
    bool TimerRunning() const { return timer1_.isActive(); }

    // Keyboard and wheel routing to the active document.
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Set-up, in the order of the window's creation.
    void CreateFoldersAndSettings();
    void CreateActions();
    void CreateMenus();
    void CreateToolbars();
    void CreateStatusBar();
    void RestorePlacement();
    void SavePlacement();
    void ApplyToolbarVisibility();
    // The "VST plugins" entries come from a scan of the plug-in folders in the background.
    void StartVstScan();
    void WireCommands();
    void RunCommand(const QString& name);
    // Runs the effect the command stands for; false when it is no effect command.
    bool RunEffectCommand(const QString& name);
    // The generators and text to speech; false when it is none of them.
    bool RunGeneratorCommand(const QString& name);
    // The active document, after "New..." when none is open; null when there is still none.
    TfmAudio* DocumentOrNew();
    // "Frequency Analyser..." and "Record...".
    void ShowAnalyser();
    void RecordCommand();
    // "Tile Horizontally" and "Tile Vertically".
    void Tile(TTileDirection direction);

    // Document notifications.
    void AddDocument(TfmAudio* document);
    void DocumentActivated(TfmAudio* document);
    void DocumentInfoChanged(TfmAudio* document);
    void ShowDocumentInfo(TfmAudio* document);
    void PlaceNewWindow(QMdiSubWindow* window);
    void KeepSystemMenuKeysInside(QMdiSubWindow* window);
    void UpdateWindowMenu();
    QAction* AddWindowEntry(TfmAudio* document);
    void ApplyAvailability();
    void SetBusy(bool busy);

    // File commands.
    void FileNew();
    void FileOpen();
    bool WriteDocument(TfmAudio& document);
    // The Save as dialog and the overwrite question; the chosen file, or empty.
    QString ChooseSaveTarget(TfmAudio& document);
    std::unique_ptr<Tcodec> MakeCodec();
    // Takes this editor's lock on the temp folder, then offers what editors that are gone
    // left there.
    void StartInstance();
    void OfferRecovery();
    void RecoverDocument(const TJournalContent& journal);
    void PasteToNew();
    bool AcceptsDrop(const QDropEvent& event) const;
    void DropOnDocument(TfmAudio& source, TfmAudio& target, int dropX);
    TfmAudio* NewFromRecord(std::unique_ptr<Tcodec> codec, TNewDocument document, const QString& caption);
    QString NextCaption() const;
    void RunDocumentCommand(const QString& name, TfmAudio& document);
    void SetTimeFormat(int format);
    bool QueryClose(TfmAudio* document);

    std::unique_ptr<TIniFile> ini_;
    std::unique_ptr<TCopy2cb> clipboard_;
    std::unique_ptr<Tdsp> dsp_;
    std::unique_ptr<TInstanceLock> instance_;
    TFolders folders_;
    QMdiArea* mdi_ = nullptr;
    QMap<QString, QAction*> actions_;
    QMap<QString, QMenu*> menus_;
    QMap<QString, QToolBar*> toolbars_;
    QMap<int, QLabel*> statusPanels_;
    QActionGroup* timeFormats_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    TfmConfig* preferences_ = nullptr;
    TfmLog* log_ = nullptr;
    TfmTrace* trace_ = nullptr;
    TfmFFT* fft_ = nullptr;
    TLevelMeter* meter_ = nullptr;
    TVolumeSlider* volume_ = nullptr;
    TPreviewPlayer preview_;
    std::unique_ptr<TRecentFiles> recent_;
    QMenu* recentMenu_ = nullptr;
    QTimer timer1_;
    // The placement read from the settings and where the restore put the window.
    TRect storedPlacement_;
    TRect restoredPlacement_;
    TfmAudio* lastActive_ = nullptr;
    int busy_ = 0;
    bool keyConsumed_ = false;
    std::unique_ptr<TErrorReporter> reporter_;
    std::unique_ptr<TUpdateChecker> updates_;
    // Last: it stops its scan and closes its plug-ins before the rest goes.
    std::unique_ptr<TVstPlugInMenu> vstMenu_;
};

} // namespace tq::ui
