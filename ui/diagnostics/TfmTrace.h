#pragma once

#include <QWidget>

#include <string>
#include <vector>

class QPlainTextEdit;

namespace tq::ui {

// "fmTrace": the tail of the trace file, newest line first, with "Clear".
class TfmTrace : public QWidget {
    Q_OBJECT
public:
    explicit TfmTrace(QWidget* parent = nullptr);

    // Loads the last lines of the trace file, newest first, and returns them.
    std::vector<std::string> ShowTail();
    QString Text() const;

private:
    QPlainTextEdit* memo_ = nullptr;
};

} // namespace tq::ui
