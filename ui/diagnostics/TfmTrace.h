#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace tq::ui {

// "fmTrace": the tail of the trace file, newest line first, with "Clear".
class TfmTrace : public QWidget {
    Q_OBJECT
public:
    explicit TfmTrace(QWidget* parent = nullptr);

    // Loads the last lines of the trace file.
    void ShowTail();
    QString Text() const;

private:
    QPlainTextEdit* memo_ = nullptr;
};

} // namespace tq::ui
