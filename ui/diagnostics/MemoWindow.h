#pragma once

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace tq::ui {

// The layout the log and trace windows share: a read-only memo with both scroll bars
// above a "Clear" button. Returns the memo; clear receives the button.
inline QPlainTextEdit* BuildMemoWindow(QWidget& window, const QString& objectName, const QString& title,
                                       QPushButton*& clear) {
    window.setObjectName(objectName);
    window.setWindowTitle(title);
    auto* memo = new QPlainTextEdit;
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    clear = new QPushButton("Clear");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(clear);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(memo);
    layout->addLayout(buttons);
    window.resize(420, 300);
    return memo;
}

} // namespace tq::ui
