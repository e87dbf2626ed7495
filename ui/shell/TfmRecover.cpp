/*
 * Builds the dialog that lists left-behind journals: one row per journal with its caption, its
 * source and how many history steps it holds and how many are done. The dialog does not act on the
 * journals. The caller reads the result: "Recover" accepts and "Discard" rejects, through the
 * button box's roles.
 */
#include "ui/shell/TfmRecover.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tq::ui {

TfmRecover::TfmRecover(const std::vector<TJournalContent>& journals, QWidget* parent) : QDialog(parent) {
    setObjectName("fmRecover");
    setWindowTitle("Recover documents");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("The editor ended without closing these documents. Recover them?", this));
    auto* list = new QListWidget(this);
    list->setObjectName("lbDocuments");
    for (const TJournalContent& journal : journals) {
        // An empty source path means the document was never saved, so the row says "(not saved)"
        // instead of showing a blank.
        const QString source = journal.Header.Source.empty() ? "(not saved)" : QString::fromStdString(journal.Header.Source);
        const size_t count = journal.Rows.size();
        // Position.Row is shown as the count of steps done. For example, 3 rows with Position.Row
        // 2 give "3 steps, 2 of them done". A single row uses the singular wording.
        QString steps = count == 1 ? QString("1 step, %1 done").arg(journal.Position.Row)
                                   : QString("%1 steps, %2 of them done").arg(count).arg(journal.Position.Row);
        // A journal flagged Running gets ", one cut off" added after the step counts.
        if (journal.Running)
            steps += ", one cut off";
        list->addItem(QString("%1 — %2 — %3").arg(QString::fromStdString(journal.Header.Caption), source, steps));
    }
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* recover = buttons->addButton("Recover", QDialogButtonBox::AcceptRole);
    recover->setObjectName("btnRecover");
    // As the default button, "Recover" is what Enter presses.
    recover->setDefault(true);
    buttons->addButton("Discard", QDialogButtonBox::RejectRole)->setObjectName("btnDiscard");
    // The box emits accepted or rejected according to the role a button was added with, so
    // "Recover" ends in accept and "Discard" in reject.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace tq::ui
