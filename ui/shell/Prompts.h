#pragma once

#include <QMessageBox>

class QDialog;

namespace tq::ui {

// Every message, question and modal dialog of the editor goes through here. The
// program shows real boxes; a test puts its own answers in their place, so nothing
// ever waits for a click.
class TPrompts {
public:
    virtual ~TPrompts() = default;
    virtual void Message(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text);
    virtual QMessageBox::StandardButton Question(QWidget* parent, const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons buttons);
    // Shows a modal dialog and returns its result.
    virtual int Run(QDialog& dialog);
};

// The prompts in use; SetPrompts(nullptr) brings the message boxes back.
TPrompts& Prompts();
void SetPrompts(TPrompts* prompts);

// Shorthands with the program's title.
void Warn(QWidget* parent, const QString& text);
void Inform(QWidget* parent, const QString& text);
QMessageBox::StandardButton Ask(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons);

} // namespace tq::ui
