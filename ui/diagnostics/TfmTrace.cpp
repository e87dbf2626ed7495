#include "ui/diagnostics/TfmTrace.h"

#include "engine/diagnostics/Trace.h"

#include "ui/diagnostics/MemoWindow.h"

namespace tq::ui {

TfmTrace::TfmTrace(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    QPushButton* clear = nullptr;
    memo_ = BuildMemoWindow(*this, "fmTrace", "fmTrace", clear);
    connect(clear, &QPushButton::clicked, memo_, &QPlainTextEdit::clear);
}

void TfmTrace::ShowTail() {
    for (const auto& line : Tracer().ShowTail())
        memo_->appendPlainText(QString::fromStdString(line));
}

QString TfmTrace::Text() const { return memo_->toPlainText(); }

} // namespace tq::ui
