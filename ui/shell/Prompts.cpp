/*
 * Routes messages, questions and modal dialogs through one TPrompts object: the one given to
 * SetPrompts when set, otherwise a static default that shows real message boxes. Warn, Inform and
 * Ask add the program's title and call whichever object is current.
 */
#include "ui/shell/Prompts.h"

#include "engine/shell/Folders.h"

#include <QDialog>

namespace tq::ui {
namespace {

TPrompts& MessageBoxes() {
    static TPrompts boxes;
    return boxes;
}

// Not owned: the object given to SetPrompts must stay alive until it is reset with nullptr.
TPrompts* current = nullptr;

} // namespace

void TPrompts::Message(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

QMessageBox::StandardButton TPrompts::Question(QWidget* parent, const QString& title, const QString& text,
                                               QMessageBox::StandardButtons buttons) {
    return QMessageBox::question(parent, title, text, buttons);
}

int TPrompts::Run(QDialog& dialog) { return dialog.exec(); }

TPrompts& Prompts() { return current ? *current : MessageBoxes(); }

void SetPrompts(TPrompts* prompts) { current = prompts; }

void Warn(QWidget* parent, const QString& text) { Prompts().Message(parent, QMessageBox::Warning, kAppTitle, text); }

void Inform(QWidget* parent, const QString& text) {
    Prompts().Message(parent, QMessageBox::Information, kAppTitle, text);
}

QMessageBox::StandardButton Ask(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons) {
    return Prompts().Question(parent, kAppTitle, text, buttons);
}

} // namespace tq::ui
