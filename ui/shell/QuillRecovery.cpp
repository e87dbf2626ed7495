/*
 * Runs crash recovery at start-up, but only once an instance lock on the temporary folder has been
 * taken. After the event loop starts, OfferRecovery looks for recoverable journals and asks once.
 * That single answer then either rebuilds every document or discards every journal.
 * RecoverDocument rebuilds a window from the journal's stored data and codec header, replays the
 * edit history into it, and writes the journal out again. AfterPrompts holds back any step until
 * no modal dialog is open.
 */
#include "engine/recovery/InstanceLock.h"
#include "engine/recovery/Recovery.h"
#include "ui/document/TfmAudio.h"
#include "ui/shell/Prompts.h"
#include "ui/shell/TfmQuill.h"
#include "ui/document/TfmHistory.h"
#include "ui/shell/TfmRecover.h"

#include <QApplication>
#include <QTimer>

namespace tq::ui {

void TfmQuill::StartInstance() {
    try {
        instance_ = std::make_unique<TInstanceLock>(Cfg().TempFolder);
    } catch (const std::exception& error) {
        // No lock, no journals: the editor runs as before, without crash recovery.
        Warn(this, error.what());
        return;
    }
    // A zero-delay timer defers the question until the event loop is running and the main window
    // can serve as the dialog's parent.
    QTimer::singleShot(0, this, &TfmQuill::OfferRecovery);
}

void TfmQuill::AfterPrompts(std::function<void()> step) {
    // While a prompt is open, look again a little later rather than spin its event loop.
    constexpr int kRetryMs = 100;
    // Checked again when the timer fires, because a prompt may have opened during the wait. The
    // step is moved from one retry to the next instead of being copied.
    QTimer::singleShot(QApplication::activeModalWidget() ? kRetryMs : 0, this, [this, step = std::move(step)]() mutable {
        if (QApplication::activeModalWidget())
            return AfterPrompts(std::move(step));
        step();
    });
}

void TfmQuill::OfferRecovery() {
    const std::vector<TJournalContent> journals = FindRecoverable(Cfg().TempFolder);
    if (journals.empty())
        return;
    TfmRecover dialog(journals, this);
    const bool recover = Prompts().Run(dialog) == QDialog::Accepted;
    for (const TJournalContent& journal : journals) {
        if (recover)
            RecoverDocument(journal);
        else
            DiscardDocument(journal);
    }
    ApplyAvailability();
}

void TfmQuill::RecoverDocument(const TJournalContent& journal) {
    TNewDocument document;
    auto codec = MakeCodec();
    try {
        TRecoveredStore recovered = OpenRecoveredStore(journal);
        document.Store = std::move(recovered.Store);
        document.Data = recovered.Data;
        // Adopting the store is inside the try block, so any failure returns before a window
        // exists.
        codec->AdoptStore(journal.File.stem().string());
    } catch (const std::exception& error) {
        Warn(this, error.what());
        return;
    }
    codec->FileName = journal.Header.Source;
    codec->CodecType = static_cast<TCodecType>(journal.Header.CodecType);
    codec->DocData = document.Data;
    codec->SetPCMTarget(Channels(document.Data), static_cast<uint32_t>(document.Data.SampleRate));
    TfmAudio* window = NewFromRecord(std::move(codec), std::move(document),
                                     QString::fromStdString(journal.Header.Caption));
    // The history is replayed onto the new window's state, so the window has to exist first. A
    // warning is shown only after the window has been redrawn.
    const std::string warning = RestoreHistory(journal, {window->State(), Clipboard(), Dsp()});
    window->RewriteJournal();
    window->State().UpdateView();
    window->HistoryWindow()->Refresh();
    window->Redraw(true);
    if (!warning.empty())
        Warn(this, QString::fromStdString(journal.Header.Caption + ": " + warning));
}

} // namespace tq::ui
