#pragma once

#include "engine/shell/ProgressSink.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tq::ui {

// "Open file": the progress of a decode, with Cancel. While it is shown every other
// window of the program is blocked; pending messages run after each decoded block.
class TfmOpenFile final : public QDialog, public TProgressSink {
    Q_OBJECT
public:
    TfmOpenFile(const QString& fileName, QWidget* owner);

    // Set by "Cancel", or by Escape pressed without Ctrl, Alt or Shift.
    bool CancelRequested = false;

    void Step(int64_t position, int64_t total) override;
    void ProcessMessages() override;
    bool Cancelled() const override { return CancelRequested; }

    QProgressBar* Bar() const { return pbar_; }
    QPushButton* CancelButton() const { return btnCancel_; }
    QLabel* FileLabel() const { return lblFile_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Closing the dialog is a cancel as well; it stays until the decode is over.
    void reject() override;

private:
    QLabel* lblFile_ = nullptr;
    QProgressBar* pbar_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};

} // namespace tq::ui
