/*
 * Fills the plug-in menu and runs its entries. A background thread scans the plug-in folders and
 * posts its records to the UI thread, where TakeScan rebuilds the entries before the separator. A
 * generation counter drops stale results, and an atomic cancel flag lets a new scan or the
 * destructor end the old thread. An entry opens its plug-in, runs TfmVstPlugin modally and, on
 * Apply, hands a TVSTplugin to RunEffect. Plug-in file-selector requests are answered with a
 * QFileDialog.
 */
#include "ui/vsthost/VstPlugInMenu.h"

#include "engine/effects/EffectKinds.h"
#include "engine/effects/VSTplugin.h"
#include "engine/shell/Errors.h"
#include "engine/vsthost/FileSelector.h"
#include "engine/vsthost/PlugInScan.h"
#include "engine/vsthost/VstHost.h"
#include "ui/document/TfmAudio.h"
#include "ui/shell/Prompts.h"
#include "ui/vsthost/TfmVstPlugin.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMetaObject>

namespace tq::ui {
namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Any kind not listed here, such as a plain load, picks exactly one existing file.
QFileDialog::FileMode FileMode(TFileSelectorRequest::TKind kind) {
    switch (kind) {
    case TFileSelectorRequest::LoadMany:
        return QFileDialog::ExistingFiles;
    case TFileSelectorRequest::Folder:
        return QFileDialog::Directory;
    case TFileSelectorRequest::Save:
        return QFileDialog::AnyFile;
    default:
        return QFileDialog::ExistingFile;
    }
}

// Qt names a filter by its text up to the "|" of the host's filter.
QStringList QtFilters(const std::vector<std::string>& filters) {
    QStringList names;
    // For example "Wave|*.wav" becomes "Wave"; a filter with no "|" stays whole, because find
    // returns npos and substr then takes the rest.
    for (const std::string& filter : filters)
        names << Text(filter.substr(0, filter.find('|')));
    return names;
}

std::vector<std::string> ChooseFiles(const TFileSelectorRequest& request, QWidget* parent) {
    QFileDialog dialog(parent, Text(request.Title), Text(request.InitialPath));
    dialog.setObjectName("HostDialog");
    dialog.setFileMode(FileMode(request.Kind));
    dialog.setAcceptMode(request.Kind == TFileSelectorRequest::Save ? QFileDialog::AcceptSave
                                                                    : QFileDialog::AcceptOpen);
    if (!request.Filters.empty())
        dialog.setNameFilters(QtFilters(request.Filters));
    std::vector<std::string> chosen;
    // A cancelled dialog leaves the result empty.
    if (Prompts().Run(dialog) == QDialog::Accepted)
        for (const QString& file : dialog.selectedFiles())
            chosen.push_back(file.toStdString());
    return chosen;
}

} // namespace

QString PlugInCaption(const QString& entryCaption, const QString& documentCaption) {
    // The copy is needed because remove changes its string, and every "&" goes: "&Reverb" with
    // "a.wav" gives "Reverb - a.wav".
    return QString(entryCaption).remove('&') + " - " + documentCaption;
}

TVstPlugInMenu::TVstPlugInMenu(QMenu& menu, QAction& download, TIniFile& ini, Tdsp& dsp, TPreviewPlayer* player,
                               std::function<TfmAudio*()> activeDocument, QWidget* dialogParent)
    : menu_(menu), download_(download), ini_(ini), dsp_(dsp), player_(player),
      activeDocument_(std::move(activeDocument)), dialogParent_(dialogParent),
      host_(std::make_unique<TVstHost>()) {
    // Entries are inserted before this separator, so they sit above it and "Download Plugins".
    separator_ = menu_.insertSeparator(&download_);
    // A queued call on qApp runs the work later in the UI thread's event loop, whichever thread
    // posts it.
    host_->PostToUiThread = [](std::function<void()> work) {
        QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
    };
    InstallFileSelector();
}

TVstPlugInMenu::~TVstPlugInMenu() { StopScan(); }

void TVstPlugInMenu::StopScan() {
    cancelScan_ = true;
    if (scan_.joinable())
        scan_.join();
    // The flag is reset after the join so the next scan does not start already cancelled.
    cancelScan_ = false;
}

void TVstPlugInMenu::InstallFileSelector() {
    // A null record is answered with 0; a close request frees what an open request stored and
    // answers 1.
    host_->OnFileSelector = [this](bool open, void* record) -> vst2::TIntPtr {
        if (!record)
            return 0;
        auto& selector = *static_cast<vst2::TFileSelect*>(record);
        if (!open) {
            ReleaseChosenFiles(selector);
            return 1;
        }
        return StoreChosenFiles(selector, ChooseFiles(ReadFileSelector(selector), dialogParent_));
    };
}

void TVstPlugInMenu::StartScan(const std::filesystem::path& plugInDir, const TPlugInScanOptions& scanOptions) {
    StopScan();
    host_->PlugInDir = plugInDir.string();
    scanning_ = true;
    // The thread carries this number, and TakeScan ignores results whose number is no longer
    // current.
    const int generation = ++generation_;
    scan_ = std::thread([this, plugInDir, generation, options = scanOptions]() mutable {
        // The scan polls this flag; it is set on the thread's own copy of the options.
        options.Cancelled = &cancelScan_;
        std::vector<TVstScanRecord> records = ScanPlugInFolders(plugInDir, options);
        // A cancelled scan posts nothing, so the menu keeps its old entries.
        if (cancelScan_)
            return;
        QMetaObject::invokeMethod(
            this, [this, generation, records = std::move(records)] { TakeScan(records, generation); },
            Qt::QueuedConnection);
    });
}

void TVstPlugInMenu::TakeScan(const std::vector<TVstScanRecord>& records, int generation) {
    // A stale result leaves scanning_ true, because the newer scan is still running.
    if (generation != generation_)
        return;
    scanning_ = false;
    FillPlugInList(*host_, records);
    // Deleting an action also removes it from the menu, so no old entries remain beside the new
    // ones.
    for (QAction* entry : Entries())
        delete entry;
    const auto& items = host_->VstPlugIns();
    for (size_t tag = 0; tag < items.size(); ++tag) {
        auto* entry = new QAction(Text(items[tag]->DisplayName), &menu_);
        entry->setData(static_cast<int>(tag));
        entry->setProperty("vstEntry", true);
        // The tag is captured by value; when there is no active document, choosing the entry does
        // nothing.
        connect(entry, &QAction::triggered, this, [this, tag] {
            if (TfmAudio* document = activeDocument_())
                RunPlugIn(static_cast<int>(tag), *document);
        });
        menu_.insertAction(separator_, entry);
    }
    emit ScanFinished();
}

QList<QAction*> TVstPlugInMenu::Entries() const {
    QList<QAction*> entries;
    for (QAction* action : menu_.actions())
        if (action->property("vstEntry").toBool())
            entries << action;
    return entries;
}

// The order matters: the plug-in's windows live inside the dialog's, so the preview
// stops and the editor closes before the plug-in is closed and the dialog freed.
void TVstPlugInMenu::RunPlugIn(int tag, TfmAudio& document) {
    // at() throws if the tag is outside the host's list.
    TVstPlugIn& plugIn = *host_->VstPlugIns().at(static_cast<size_t>(tag));
    const QString caption = PlugInCaption(Entries().value(tag)->text(), document.Caption());
    try {
        plugIn.Open();
    } catch (const TError& error) {
        // The plug-in's own error text is preferred over the exception's message.
        Warn(dialogParent_, Text(plugIn.LastError().empty() ? error.what() : plugIn.LastError()));
        return;
    }
    TDocumentState& state = document.State();
    auto effect = std::make_unique<TVSTplugin>(state, dsp_, plugIn);
    auto dialog = std::make_unique<TfmVstPlugin>(plugIn, *effect, ini_, player_, dialogParent_);
    dialog->setWindowTitle(caption);
    const bool apply = Prompts().Run(*dialog) == QDialog::Accepted;
    dialog->StopPreview();
    dialog->CloseEditor();
    // The effect goes to RunEffect only on Apply; otherwise it is freed when this method returns,
    // after the dialog.
    if (apply)
        RunEffect(state, std::move(effect));
    plugIn.Close();
    dialog.reset();
}

} // namespace tq::ui
