/*
 * Shows the tail of the trace. ShowTail appends the tracer's lines to the memo, newest first, and
 * hands the same lines back to the caller; the error reporter builds its report from them. Clear
 * empties only the memo, not the trace file.
 */
#include "ui/diagnostics/TfmTrace.h"

#include "engine/diagnostics/Trace.h"

#include "ui/diagnostics/MemoWindow.h"

namespace tq::ui {

TfmTrace::TfmTrace(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    QPushButton* clear = nullptr;
    memo_ = BuildMemoWindow(*this, "fmTrace", "fmTrace", clear);
    connect(clear, &QPushButton::clicked, memo_, &QPlainTextEdit::clear);
}

std::vector<std::string> TfmTrace::ShowTail() {
    std::vector<std::string> lines = Tracer().ShowTail();
    for (const auto& line : lines)
        memo_->appendPlainText(QString::fromStdString(line));
    return lines;
}

QString TfmTrace::Text() const { return memo_->toPlainText(); }

} // namespace tq::ui
