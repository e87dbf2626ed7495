#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QAction;
class QMenu;

namespace tq {
class TIniFile;
class TPreviewPlayer;
class TVstHost;
class Tdsp;
struct TVstScanRecord;
struct TPlugInScanOptions;
} // namespace tq

namespace tq::ui {

class TfmAudio;

// The "VST plugins" menu: the program's plug-in host, the start-up scan (in the
// background, each library in a child process) and one entry per usable plug-in (each
// sub-plug-in of a shell library one of its own) before the separator and "Download
// Plugins". An entry runs its plug-in on the active document
// through TfmVstPlugin and TVSTplugin.
class TVstPlugInMenu : public QObject {
    Q_OBJECT
public:
    // activeDocument is asked when an entry is chosen; it may answer null.
    TVstPlugInMenu(QMenu& menu, QAction& download, TIniFile& ini, Tdsp& dsp, TPreviewPlayer* player,
                   std::function<TfmAudio*()> activeDocument, QWidget* dialogParent);
    ~TVstPlugInMenu() override;

    TVstHost& Host() { return *host_; }
    // Starts the scan of the plug-in folder and the usual ones, ending one still running;
    // the entries come when it has finished (ScanFinished).
    void StartScan(const std::filesystem::path& plugInDir, const TPlugInScanOptions& options);
    bool Scanning() const { return scanning_; }
    // The entries, in menu order; their data is the tag (position in the host's list).
    QList<QAction*> Entries() const;
    // Runs entry tag's plug-in on document.
    void RunPlugIn(int tag, TfmAudio& document);

signals:
    void ScanFinished();

private:
    void StopScan();
    void TakeScan(const std::vector<TVstScanRecord>& records, int generation);
    void InstallFileSelector();

    QMenu& menu_;
    QAction& download_;
    TIniFile& ini_;
    Tdsp& dsp_;
    TPreviewPlayer* player_;
    std::function<TfmAudio*()> activeDocument_;
    QWidget* dialogParent_;
    std::unique_ptr<TVstHost> host_;
    QAction* separator_ = nullptr;
    std::thread scan_;
    std::atomic<bool> cancelScan_{false};
    // Results of a scan that a later one replaced are dropped.
    int generation_ = 0;
    bool scanning_ = false;
};

// The dialog's caption: the entry's caption without its accelerator marks.
QString PlugInCaption(const QString& entryCaption, const QString& documentCaption);

} // namespace tq::ui
