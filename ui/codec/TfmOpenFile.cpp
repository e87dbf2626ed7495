/*
 * Builds the modal progress dialog that a decode drives through the progress sink calls. Step
 * moves the bar, ProcessMessages shows the dialog on its first call and runs pending events so
 * that Cancel and Escape are seen, and Cancelled reports the flag those set. Closing the window
 * never hides it: reject only raises the flag, so the decode decides when it ends.
 */
#include "ui/codec/TfmOpenFile.h"

#include <QCoreApplication>
#include <algorithm>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tq::ui {
namespace {

// The bar runs from 0 to 100, so Step turns the position into a percentage.
constexpr int kBarSteps = 100;

} // namespace

TfmOpenFile::TfmOpenFile(const QString& fileName, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("fmOpenFile");
    setWindowTitle("Open file");
    setWindowModality(Qt::ApplicationModal);
    auto* heading = new QLabel("Loading file:");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    lblFile_ = new QLabel(QFileInfo(fileName).fileName());
    pbar_ = new QProgressBar;
    pbar_->setObjectName("pbar");
    pbar_->setRange(0, kBarSteps);
    pbar_->setValue(0);
    pbar_->setTextVisible(false);
    btnCancel_ = new QPushButton("Cancel");
    btnCancel_->setObjectName("btnCancel");
    btnCancel_->setAutoDefault(false);
    // Cancel only sets the flag; the decode sees it through Cancelled after its next
    // ProcessMessages.
    connect(btnCancel_, &QPushButton::clicked, this, [this] { CancelRequested = true; });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(lblFile_);
    layout->addWidget(pbar_);
    layout->addWidget(btnCancel_, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // adjustSize comes first so that rect() already has the fixed size when the dialog is centred
    // on its owner.
    if (owner) {
        adjustSize();
        move(owner->frameGeometry().center() - rect().center());
    }
}

void TfmOpenFile::Step(int64_t position, int64_t total) {
    // A zero or negative total leaves the bar as it is and avoids a division by zero. Otherwise 30
    // of 120 gives 30 * 100 / 120 = 25, clamped into 0..100.
    if (total > 0)
        pbar_->setValue(static_cast<int>(std::clamp<int64_t>(position * kBarSteps / total, 0, kBarSteps)));
}

void TfmOpenFile::ProcessMessages() {
    // The dialog appears only once the decode first reports.
    if (!isVisible())
        show();
    QCoreApplication::processEvents();
}

void TfmOpenFile::keyPressEvent(QKeyEvent* event) {
    const auto held = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (event->key() == Qt::Key_Escape) {
        // Escape held with a modifier is swallowed without cancelling, so it never reaches
        // QDialog's own Escape handling.
        if (!held)
            CancelRequested = true;
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The base reject would close the dialog; this one only raises the flag.
void TfmOpenFile::reject() { CancelRequested = true; }

} // namespace tq::ui
