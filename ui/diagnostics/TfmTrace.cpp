#include "ui/diagnostics/TfmTrace.h"

#include "engine/diagnostics/Trace.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tq::ui {

TfmTrace::TfmTrace(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName("fmTrace");
    setWindowTitle("fmTrace");
    memo_ = new QPlainTextEdit;
    memo_->setReadOnly(true);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* clear = new QPushButton("Clear");
    connect(clear, &QPushButton::clicked, memo_, &QPlainTextEdit::clear);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(clear);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memo_);
    layout->addLayout(buttons);
    resize(420, 300);
}

void TfmTrace::ShowTail() {
    for (const auto& line : Tracer().ShowTail())
        memo_->appendPlainText(QString::fromStdString(line));
}

QString TfmTrace::Text() const { return memo_->toPlainText(); }

} // namespace tq::ui
