/*
 * Shows the engine's event log. Lines already logged are copied in at construction; later lines
 * reach the Append slot through a queued call, so the memo only changes on the window's own
 * thread. Clear empties both the engine's log and the memo, and the destructor removes the
 * listener.
 */
#include "ui/diagnostics/TfmLog.h"

#include "engine/diagnostics/EventLog.h"

#include "ui/diagnostics/MemoWindow.h"

#include <QMetaObject>

namespace tq::ui {

TfmLog::TfmLog(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    QPushButton* clear = nullptr;
    memo_ = BuildMemoWindow(*this, "fmLog", "Log", clear);
    connect(clear, &QPushButton::clicked, this, [this] {
        EventLog().Clear();
        memo_->clear();
    });
    for (const auto& line : EventLog().Lines())
        memo_->appendPlainText(QString::fromStdString(line));
    // Lines may come from any thread; the memo is filled on this one.
    EventLog().SetListener([this](const std::string& line) {
        // Append is invoked by its name, so it must stay a declared slot taking a QString.
        QMetaObject::invokeMethod(this, "Append", Qt::QueuedConnection, Q_ARG(QString, QString::fromStdString(line)));
    });
}

// Without this reset, lines logged after destruction would be queued to a deleted window.
TfmLog::~TfmLog() { EventLog().SetListener(nullptr); }

void TfmLog::Append(const QString& line) { memo_->appendPlainText(line); }

QString TfmLog::Text() const { return memo_->toPlainText(); }

} // namespace tq::ui
