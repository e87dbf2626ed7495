#pragma once

#include "support/TempDir.h"
#include "ui/shell/Prompts.h"

#include <QApplication>
#include <QDialog>
#include <cstdlib>
#include <deque>
#include <functional>

namespace tq::test {

// Stands in for the user at every message, question and modal dialog: records what was
// shown and gives the scripted answers in turn. Anything unscripted is answered with
// Cancel (a dialog with Rejected), so no test ever waits for a click.
class TAnsweringMachine : public ui::TPrompts {
public:
    using TDialogAnswer = std::function<int(QDialog&)>;

    TAnsweringMachine() : previous_(&ui::Prompts()) { ui::SetPrompts(this); }
    ~TAnsweringMachine() override { ui::SetPrompts(previous_); }
    TAnsweringMachine(const TAnsweringMachine&) = delete;
    TAnsweringMachine& operator=(const TAnsweringMachine&) = delete;

    void Message(QWidget*, QMessageBox::Icon, const QString&, const QString& text) override { Messages << text; }
    QMessageBox::StandardButton Question(QWidget*, const QString&, const QString& text,
                                         QMessageBox::StandardButtons) override {
        Questions << text;
        return Next(Answers, QMessageBox::Cancel);
    }
    int Run(QDialog& dialog) override {
        Dialogs << dialog.objectName();
        const TDialogAnswer answer = Next(DialogAnswers, TDialogAnswer());
        return answer ? answer(dialog) : QDialog::Rejected;
    }

    std::deque<QMessageBox::StandardButton> Answers;
    std::deque<TDialogAnswer> DialogAnswers;
    QStringList Messages;
    QStringList Questions;
    QStringList Dialogs;

private:
    template <typename T>
    static T Next(std::deque<T>& queue, T fallback) {
        if (queue.empty())
            return fallback;
        T next = queue.front();
        queue.pop_front();
        return next;
    }

    ui::TPrompts* previous_;
};

// One application for all window tests, on the off-screen platform, with settings in a
// fresh folder so the user's own are never touched, and an answering machine behind
// every test that brings none of its own.
inline QApplication& App() {
    static TTempDir config;
    static int argc = 1;
    static char name[] = "tq_ui_test";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    // Never destroyed: QTest's input devices are freed at exit on their own, and an
    // application destroyed after them would free them a second time.
    static QApplication* app = new QApplication(argc, argv);
    static TAnsweringMachine unattended;
    return *app;
}

} // namespace tq::test
