#include "ui/diagnostics/TfmLog.h"

#include "engine/diagnostics/EventLog.h"

#include <QHBoxLayout>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tq::ui {

TfmLog::TfmLog(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName("fmLog");
    setWindowTitle("Log");
    memo_ = new QPlainTextEdit;
    memo_->setReadOnly(true);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* clear = new QPushButton("Clear");
    connect(clear, &QPushButton::clicked, this, [this] {
        EventLog().Clear();
        memo_->clear();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(clear);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memo_);
    layout->addLayout(buttons);
    resize(420, 300);
    for (const auto& line : EventLog().Lines())
        memo_->appendPlainText(QString::fromStdString(line));
    // Lines may come from any thread; the memo is filled on this one.
    EventLog().SetListener([this](const std::string& line) {
        QMetaObject::invokeMethod(this, "Append", Qt::QueuedConnection, Q_ARG(QString, QString::fromStdString(line)));
    });
}

TfmLog::~TfmLog() { EventLog().SetListener(nullptr); }

void TfmLog::Append(const QString& line) { memo_->appendPlainText(line); }

QString TfmLog::Text() const { return memo_->toPlainText(); }

} // namespace tq::ui
