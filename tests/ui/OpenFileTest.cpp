/*
 * Checks the open-file progress dialog on its own and during a real open through
 * TfmQuill::OpenDocument. Step(done, total) sets the bar to the percentage done, a plain Escape or
 * the Cancel button sets Cancelled(), and CancelRequested is reset before each check so every key
 * is judged alone. A cancelled open must return no document and leave no .wfc file in the temp
 * folder.
 */
#include "engine/shell/Settings.h"
#include "support/Shell.h"
#include "ui/codec/TfmOpenFile.h"
#include "ui/shell/TfmQuill.h"
#include "UiFixture.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tq::ui {
namespace {

TEST(OpenFileDialog, ShowsTheNameAndTheShareDoneAndTakesCancelOrAPlainEscape) {
    test::App();
    TfmOpenFile dialog("/some/folder/song.flac", nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Open file");
    EXPECT_EQ(dialog.FileLabel()->text(), "song.flac");
    // 250 of 1000 gives 25; a total of 0 leaves the bar where it was.
    dialog.Step(250, 1000);
    EXPECT_EQ(dialog.Bar()->value(), 25);
    dialog.Step(5, 0); // size unknown: the bar stays
    EXPECT_EQ(dialog.Bar()->value(), 25);

    const struct {
        const char* Name;
        Qt::KeyboardModifiers Modifiers;
        bool Cancels;
    } keys[] = {
        {"Escape", Qt::NoModifier, true},
        {"Ctrl+Escape", Qt::ControlModifier, false},
        {"Alt+Escape", Qt::AltModifier, false},
        {"Shift+Escape", Qt::ShiftModifier, false},
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(key.Name);
        dialog.CancelRequested = false;
        QTest::keyClick(&dialog, Qt::Key_Escape, key.Modifiers);
        EXPECT_EQ(dialog.Cancelled(), key.Cancels);
    }
    dialog.CancelRequested = false;
    dialog.CancelButton()->click();
    EXPECT_TRUE(dialog.Cancelled());
}

// The user presses Cancel in the dialog while a long file decodes: no document, no store.
TEST(OpenFileDialog, CancelDuringTheOpenLeavesNothingBehind) {
    test::App();
    test::TTempDir dir;
    const auto file = dir / "long.flac";
    // sox writes 60 s of 44100 Hz stereo sine so the decode lasts long enough for the timer to
    // find the dialog; exit status 0 is required.
    ASSERT_EQ(test::RunShell("sox -n -r 44100 -c 2 " + test::Quoted(file) + " synth 60 sine 440 2>/dev/null").Status, 0);
    TfmQuill window;
    window.show();
    bool seen = false;
    QTimer press;
    // The timer fires during OpenDocument while its modal dialog is up, records whether the dialog
    // was visible and presses Cancel.
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<TfmOpenFile*>(QApplication::activeModalWidget())) {
            seen = dialog->isVisible();
            dialog->CancelButton()->click();
        }
    });
    press.start(20);
    // The cancelled open returns null; `seen` proves the dialog was on screen, and the temp folder
    // is then searched for leftover .wfc files.
    EXPECT_EQ(window.OpenDocument(QString::fromStdString(file.string())), nullptr);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(window.Documents().isEmpty());
    for (const auto& entry : std::filesystem::directory_iterator(Cfg().TempFolder))
        EXPECT_NE(entry.path().extension(), ".wfc") << entry.path();
}

} // namespace
} // namespace tq::ui
