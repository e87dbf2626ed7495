// The tags dialog, reached from the main window's "Tags..." command.
#include "UiFixture.h"
#include "engine/codec/Codec.h"
#include "engine/shell/IniFile.h"
#include "ui/codec/TfmTags.h"
#include "ui/document/TfmAudio.h"
#include "ui/shell/TfmQuill.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace tq::ui {
namespace {

TEST(TagsDialog, OkStoresEveryFieldAndMarksTheDocumentCancelChangesNothing) {
    // Runs the same edits twice, once closing with OK and once with Cancel, on a fresh window and
    // document each time.
    for (const bool ok : {true, false}) {
        test::App();
        test::TAnsweringMachine user;
        TfmQuill window;
        TfmAudio* document = window.NewDocument(8000, 1);
        ASSERT_NE(document, nullptr);
        Tcodec& codec = *document->Codec();
        codec.Title = "Ωμέγα";
        codec.Genre = "Chiptune"; // not in the list: kept as typed
        codec.Comment = "one\ntwo";
        // Refreshes the commands so Save starts disabled, since the new document has no edits. Any
        // later enabled Save can then only come from the tags.
        window.RefreshCommands();
        ASSERT_FALSE(window.Action("acSave")->isEnabled());

        QStringList shown;
        user.DialogAnswers.push_back([&](QDialog& dialog) {
            auto& tags = dynamic_cast<TfmTags&>(dialog);
            shown << tags.Edit("Title")->text() << tags.Genre()->currentText()
                  << tags.Comment()->toPlainText();
            tags.Edit("Title")->setText("Ζωή");
            tags.Edit("Copyright")->setText("© 2026");
            tags.Genre()->setCurrentIndex(tags.Genre()->findText("Vocal"));
            tags.Comment()->moveCursor(QTextCursor::End);
            // Typed at the end of the text, so Comment becomes "one\ntwo three" on OK.
            QTest::keyClicks(tags.Comment(), " three");
            tags.findChild<QPushButton*>(ok ? "btnOk" : "btnCancel")->click();
            return dialog.result();
        });
        window.Action("acTags")->trigger();

        EXPECT_EQ(user.Dialogs, QStringList({"fmTags"}));
        EXPECT_EQ(shown, QStringList({"Ωμέγα", "Chiptune", "one\ntwo"}));
        EXPECT_EQ(codec.TagsModified, ok);
        EXPECT_EQ(window.Action("acSave")->isEnabled(), ok) << "a tag change needs saving like an edit";
        EXPECT_EQ(codec.Title, ok ? "Ζωή" : "Ωμέγα");
        EXPECT_EQ(codec.Copyright, ok ? "© 2026" : "");
        EXPECT_EQ(codec.Genre, ok ? "Vocal" : "Chiptune");
        EXPECT_EQ(codec.Comment, ok ? "one\ntwo three" : "one\ntwo");
        // The answer never touches Album, so it stays empty either way.
        EXPECT_TRUE(codec.Album.empty());
    }
}

TEST(TagsDialog, OffersTheGenreListAndKeepsItsPlace) {
    test::App();
    test::TTempDir dir;
    TIniFile ini(dir / "t.ini");
    Tcodec codec(dir.Path());
    {
        TfmTags fresh(codec, ini);
        EXPECT_EQ(fresh.windowTitle(), "Tags");
        // The genre list has 132 entries, from index 0 "A Capella" through index 131 "Vocal".
        EXPECT_EQ(fresh.Genre()->count(), 132);
        EXPECT_EQ(fresh.Genre()->itemText(0), "A Capella");
        EXPECT_EQ(fresh.Genre()->itemText(131), "Vocal");
        // Rejecting still stores the moved position under Tags, with Top taking y and Left taking
        // x. The next dialog opens there.
        fresh.move(260, 170);
        fresh.reject();
    }
    EXPECT_EQ(ini.ReadInteger("Tags", "Top", 0), 170);
    EXPECT_EQ(ini.ReadInteger("Tags", "Left", 0), 260);
    TfmTags again(codec, ini);
    EXPECT_EQ(again.pos(), QPoint(260, 170));
}

} // namespace
} // namespace tq::ui
