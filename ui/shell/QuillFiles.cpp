// File commands of the main window: New, Open, recent files and dropped files, Save,
// Save as, Close, Close All, Paste To New and the drop of a dragged selection.
#include "ui/shell/TfmQuill.h"

#include "engine/codec/Codec.h"
#include "engine/codec/FileFormats.h"
#include "engine/codec/Writers.h"
#include "engine/diagnostics/EventLog.h"
#include "engine/edit/EditCommands.h"
#include "engine/shell/InputFiles.h"
#include "ui/codec/SaveDialog.h"
#include "ui/codec/TfmOpenFile.h"
#include "ui/document/TfmAudio.h"
#include "ui/shell/LevelMeter.h"
#include "ui/shell/Prompts.h"
#include "ui/shell/RecentFiles.h"
#include "ui/shell/TfmNewWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>

namespace tq::ui {
namespace {

const char* const kOpenFilter =
    "Supported Files (*.wav *.mp3 *.ogg *.ape *.flac *.wma *.wm *.wv *.tta *.mpc *.ofr *.avi *.ac3 *.mpg *.mpeg);;"
    "WAVE Microsoft (*.wav);;MP3 Audio (*.mp3);;Ogg Vorbis (*.ogg);;Monkey's Audio (*.ape);;Flac (*.flac);;"
    "Windows Media Audio (*.wma) (*.wm) (*.wma *.wm);;WavPack (*.wv);;True Audio  (*.tta) (*.tta);;"
    "Musepack (*.mpc);;OptimFrog (*.ofr);;AVI (*.avi);;AC3 (*.ac3);;MPEG (*.mpg) (*.mpeg) (*.mpg *.mpeg)";

const QStringList kDropExtensions = {"wav", "mp3", "mp2", "mp1", "ogg", "ape", "flac", "wma", "wm",
                                     "wv",  "tta", "mpc", "ofr", "avi", "ac3", "mpg", "mpeg"};

// Formats that can be read but never written: Save goes through Save as for them.
bool Writable(TCodecType type) { return FindWriterFormat(type) != nullptr; }

QString WithoutFolder(const QString& path) { return QFileInfo(path).fileName(); }

} // namespace

std::unique_ptr<Tcodec> TfmQuill::MakeCodec() {
    auto codec = std::make_unique<Tcodec>(Cfg().TempFolder);
    codec->ShowMessage = [this](const std::string& text) { Warn(this, QString::fromStdString(text)); };
    return codec;
}

QString TfmQuill::NextCaption() const {
    std::vector<std::string> captions;
    for (TfmAudio* document : Documents())
        captions.push_back(document->Caption().toStdString());
    return QString::fromStdString(NextUntitledCaption(captions));
}

TfmAudio* TfmQuill::NewDocument(int sampleRate, int channels) {
    auto codec = MakeCodec();
    TNewDocument document;
    try {
        document.Data = codec->NewDocument(channels, static_cast<uint32_t>(sampleRate));
        document.Store = codec->TakeStore();
    } catch (const std::exception& error) {
        Warn(this, error.what());
        return nullptr;
    }
    return NewFromRecord(std::move(codec), std::move(document), NextCaption());
}

TfmAudio* TfmQuill::NewFromRecord(std::unique_ptr<Tcodec> codec, TNewDocument document, const QString& caption) {
    auto* window = new TfmAudio(caption);
    window->SetCodec(std::move(codec));
    if (instance_)
        window->SetJournalOwner(instance_->Name());
    window->AttachStore(std::move(document.Store), document.Data);
    AddDocument(window);
    return window;
}

void TfmQuill::FileNew() {
    TfmNewWindow dialog(*ini_, this);
    if (Prompts().Run(dialog) == QDialog::Accepted)
        NewDocument(dialog.SampleRate(), dialog.ChannelCount());
    ApplyAvailability();
}

void TfmQuill::FileOpen() {
    const QString file = QFileDialog::getOpenFileName(this, "Open", {}, kOpenFilter);
    if (!file.isEmpty())
        OpenDocument(file);
}

TfmAudio* TfmQuill::OpenDocument(const QString& fileName) {
    if (busy_ > 0)
        return nullptr;
    // The user's file keeps its name: no renaming, whatever dots it holds.
    if (const std::string problem = InputFileProblem(fileName.toStdString()); !problem.empty()) {
        Warn(this, QString::fromStdString(problem));
        return nullptr;
    }
    if (!FindFileFormat(fileName.toStdString())) {
        Warn(this, "No decoder for this format is available: " + fileName);
        return nullptr;
    }
    auto codec = MakeCodec();
    codec->FileName = fileName.toStdString();
    TtqAudiodata data;
    timer1_.stop();
    SetBusy(true);
    {
        TfmOpenFile progress(fileName, this);
        codec->LoadFile(progress, data);
    }
    SetBusy(false);
    timer1_.start();
    if (!data.Store)
        return nullptr;
    recent_->Add(fileName);
    TNewDocument document;
    document.Store = codec->TakeStore();
    document.Data = data;
    TfmAudio* window = NewFromRecord(std::move(codec), std::move(document), WithoutFolder(fileName));
    ApplyAvailability();
    return window;
}

void TfmQuill::OpenFiles(const QStringList& files) {
    for (const QString& file : files)
        OpenDocument(file);
    // To the front as the user left it: maximised stays maximised, only a minimised
    // window comes back (to its state before minimising).
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

bool TfmQuill::FileSave(TfmAudio* document) {
    Tcodec* codec = document->Codec();
    if (!codec)
        return false;
    if (document->Caption().contains("Untitled ") || !Writable(codec->CodecType))
        return FileSaveAs(document);
    document->StopPlay();
    return WriteDocument(*document);
}

bool TfmQuill::WriteDocument(TfmAudio& document) {
    Tcodec& codec = *document.Codec();
    SetBusy(true);
    const bool saved = codec.SaveFile(document.State().GetData(), document);
    SetBusy(false);
    // The history goes only once the file is safely written: a failed save keeps every
    // edit and the save question.
    if (saved) {
        document.State().ClearHistory();
        codec.TagsModified = false;
    }
    ApplyAvailability();
    return saved;
}

bool TfmQuill::FileSaveAs(TfmAudio* document) {
    Tcodec* codec = document->Codec();
    if (!codec)
        return false;
    // The dialog switches the type and, through Options, the WAVE format as the user
    // browses; anything but a written file leaves both as the document had them.
    const Tcodec::TSaveChoice start = codec->SaveChoice();
    const QString target = ChooseSaveTarget(*document);
    if (target.isEmpty()) {
        codec->RestoreSaveChoice(start);
        return false;
    }
    document->StopPlay();
    const std::filesystem::path previousName = codec->FileName;
    codec->FileName = target.toStdString();
    if (!WriteDocument(*document)) {
        codec->FileName = previousName;
        codec->RestoreSaveChoice(start);
        return false;
    }
    ReloadAfterSave(*document, target);
    return true;
}

QString TfmQuill::ChooseSaveTarget(TfmAudio& document) {
    Tcodec& codec = *document.Codec();
    const QString proposed = QFileInfo(document.Caption()).completeBaseName();
    TSaveDialog dialog(codec, proposed.isEmpty() ? document.Caption() : proposed, this);
    if (Prompts().Run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString target = TSaveDialog::TargetName(dialog.selectedFiles().first(), dialog.TypeIndex());
    codec.CodecType = TSaveDialog::TypeForIndex(dialog.TypeIndex());
    if (QFileInfo::exists(target) &&
        Ask(this, "File already exists, do you want to overwrite it?\n" + target, QMessageBox::Yes | QMessageBox::No) !=
            QMessageBox::Yes)
        return {};
    return target;
}

void TfmQuill::ReloadAfterSave(TfmAudio& document, const QString& file) {
    // The document now stands for the file just written, whether or not it reads back.
    document.SetCaption(WithoutFolder(file));
    recent_->Add(file);
    // Show what the chosen format really kept: decode the new file first and swap the
    // document's data only when that gave a store.
    timer1_.stop();
    auto fresh = MakeCodec();
    fresh->FileName = file.toStdString();
    TtqAudiodata data;
    if (QFileInfo::exists(file)) {
        SetBusy(true);
        fresh->LoadFile(document, data);
        SetBusy(false);
    } else {
        Warn(this, "File " + file + " not found");
    }
    if (data.Store) {
        document.ReleaseData();
        document.FreeCodec();
        auto store = fresh->TakeStore();
        document.SetCodec(std::move(fresh));
        document.AttachStore(std::move(store), data);
    }
    timer1_.start();
    UpdateWindowMenu();
    ApplyAvailability();
}

bool TfmQuill::QueryClose(TfmAudio* document) {
    if (document->State().Busy() || busy_ > 0)
        return false;
    document->StopPlay();
    meter_->SetLevels(0, 0);
    const bool needsSaving = document->HasData() &&
                             (document->State().IsModified(document->Caption().toStdString()) ||
                              (document->Codec() && document->Codec()->TagsModified));
    if (!needsSaving)
        return true;
    const auto answer = Ask(this, "Save changes to \"" + document->Caption() + "\"?",
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::No)
        return true;
    if (answer != QMessageBox::Yes)
        return false;
    // Yes closes only after the file was written; a cancelled Save as or a failed save
    // keeps the document open like Cancel.
    return FileSave(document);
}

bool TfmQuill::CloseDocument(TfmAudio* document) {
    if (!document || !QueryClose(document))
        return false;
    auto* window = qobject_cast<QMdiSubWindow*>(document->parentWidget());
    window->setProperty("closing", true);
    if (lastActive_ == document)
        lastActive_ = nullptr;
    window->close();
    UpdateWindowMenu();
    ApplyAvailability();
    return true;
}

bool TfmQuill::CloseAll() {
    QList<TfmAudio*> documents = Documents();
    for (auto it = documents.rbegin(); it != documents.rend(); ++it) {
        if (!CloseDocument(*it))
            return false;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

void TfmQuill::PasteToNew() {
    if (!clipboard_->HasData())
        return;
    auto codec = MakeCodec();
    try {
        TNewDocument document = tq::PasteToNew(*clipboard_, codec->StorePath());
        codec->SetPCMTarget(Channels(document.Data), static_cast<uint32_t>(document.Data.SampleRate));
        NewFromRecord(std::move(codec), std::move(document), NextCaption());
        AddLine("New from clipboard");
    } catch (const std::exception& error) {
        Warn(this, error.what());
    }
    ApplyAvailability();
}

void TfmQuill::DropOnDocument(TfmAudio& source, TfmAudio& target, int dropX) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DropSelection(source.State(), target.State(), dropX, *clipboard_);
    QApplication::restoreOverrideCursor();
    mdi_->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(target.parentWidget()));
    ApplyAvailability();
}

bool TfmQuill::AcceptsDrop(const QDropEvent& event) const {
    const QMimeData* mime = event.mimeData();
    if (mime->hasUrls())
        return true;
    if (!mime->hasFormat(kSelectionMime))
        return false;
    // A selection becomes a new document only on the free area: over a document window
    // (its own panes included) it is that window's business.
    for (QWidget* under = childAt(event.position().toPoint()); under && under != this; under = under->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(under))
            return false;
    return true;
}

void TfmQuill::dragEnterEvent(QDragEnterEvent* event) {
    // Taken wherever it enters, even over a document's frame: a window that refuses the
    // entry gets no moves until the drag leaves it, and the free area is part of this
    // window. The moves decide where a drop may land.
    const QMimeData* mime = event->mimeData();
    if (mime->hasUrls() || mime->hasFormat(kSelectionMime))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TfmQuill::dragMoveEvent(QDragMoveEvent* event) {
    if (AcceptsDrop(*event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TfmQuill::dropEvent(QDropEvent* event) {
    if (!AcceptsDrop(*event))
        return;
    const QMimeData* mime = event->mimeData();
    if (mime->hasFormat(kSelectionMime)) {
        // A selection dropped on the free area becomes a new document.
        const QString sourceName = QString::fromUtf8(mime->data(kSelectionMime));
        for (TfmAudio* source : Documents()) {
            if (source->ComponentName() != sourceName)
                continue;
            timer1_.stop();
            auto codec = MakeCodec();
            try {
                TNewDocument document = DragToNew(source->State().GetData(), source->State().Selection(), codec->StorePath());
                codec->SetPCMTarget(Channels(document.Data), static_cast<uint32_t>(document.Data.SampleRate));
                NewFromRecord(std::move(codec), std::move(document), NextCaption());
                AddLine("Object dropped");
            } catch (const std::exception& error) {
                Warn(this, error.what());
            }
            timer1_.start();
        }
        event->acceptProposedAction();
        return;
    }
    // Files from the file manager: the first one only, when its type is ours.
    const QList<QUrl> urls = mime->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    const QString file = urls.first().toLocalFile();
    if (kDropExtensions.contains(QFileInfo(file).suffix().toLower()))
        OpenDocument(file);
    event->acceptProposedAction();
}

} // namespace tq::ui
