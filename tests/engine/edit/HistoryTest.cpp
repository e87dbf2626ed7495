/*
 * Checks the edit history as the document keeps it: rows and the current row under undo, redo, new
 * edits, failed steps and clearing. It also checks the undo files named after the store, and how
 * they avoid names already taken. Other checks cover the selection, cursor and view that undo puts
 * back, the minimum view a command needs, and the stops and channel notices the watcher sees. Each
 * test builds its own TEditDocument in a fresh temp folder, so file names start from the same row
 * numbers every time.
 */
#include "EditFixture.h"

#include "engine/diagnostics/EventLog.h"
#include "engine/edit/EditCommands.h"

#include <gtest/gtest.h>

namespace tq::test {
namespace {

bool Exists(TEditDocument& doc, const std::string& name) { return std::filesystem::exists(doc.Dir() / name); }

// Reads a file whole as text, to check that a file left by someone else still holds what was
// written to it.
std::string Text(const std::filesystem::path& file) {
    const auto bytes = ReadAll(file);
    return {bytes.begin(), bytes.end()};
}

TEST(History, ANewEditDropsTheUndoneRowsAndTheirFiles) {
    TEditDocument doc(4000, false);
    const auto original = doc.Values();
    // Three mutes make rows 1 to 3, each with an undo file numbered by its row.
    for (int64_t start : {100, 1000, 2000}) {
        doc.Select(start, start + 100);
        ASSERT_TRUE(MuteCommand(doc.State()));
    }
    EXPECT_TRUE(Exists(doc, "File20240101_1.wfc"));
    EXPECT_TRUE(Exists(doc, "File20240101_3.wfc"));
    // Two undos leave the current row at 1, so the next edit replaces rows 2 and 3.
    ASSERT_TRUE(doc.State().Undo());
    ASSERT_TRUE(doc.State().Undo());
    doc.Select(3000, 3100);
    ASSERT_TRUE(MuteCommand(doc.State()));
    const THistory& history = doc.State().History();
    ASSERT_EQ(history.HistoryCount(), 3);
    // Three rows are Original plus two mutes; the new step sits at row 2.
    EXPECT_EQ(history.HistoryRow(), 2);
    EXPECT_EQ(history.Row(0).Action, "Original");
    EXPECT_EQ(history.Row(1).Action, "TMute");
    EXPECT_EQ(history.Row(2).Action, "TMute");
    EXPECT_EQ(history.StepAt(2)->Selection.Start, 3000);
    // The undone steps' files stay until the new step has succeeded, so it took the next
    // free name after row 2's; then they went with their steps.
    EXPECT_TRUE(Exists(doc, "File20240101_2-2.wfc"));
    EXPECT_FALSE(Exists(doc, "File20240101_2.wfc"));
    EXPECT_FALSE(Exists(doc, "File20240101_3.wfc"));
    // Undoing both remaining mutes gives the original values, which shows the new step's file _2-2
    // held the right samples.
    ASSERT_TRUE(doc.State().Undo());
    ASSERT_TRUE(doc.State().Undo());
    EXPECT_EQ(doc.Values(), original);
}

// A step that fails after an undo leaves the undone rows, and their files, to redo.
TEST(History, AFailedStepKeepsTheUndoneRowsRedoable) {
    TEditDocument doc(4000, false);
    doc.Select(100, 200);
    ASSERT_TRUE(MuteCommand(doc.State()));
    doc.Select(1000, 1200);
    ASSERT_TRUE(MuteCommand(doc.State()));
    const auto afterBoth = doc.Values();
    // The current row goes back to 1 while row 2 stays in the history.
    ASSERT_TRUE(doc.State().Undo());
    EXPECT_FALSE(RecordingInsertCommand(doc.State(), doc.Dir() / "Rec1.wfc")); // no such take
    // The failed insert dropped nothing: the undone row 2 is still counted.
    EXPECT_EQ(doc.State().History().HistoryCount(), 3);
    EXPECT_EQ(doc.State().History().HistoryRow(), 1);
    ASSERT_TRUE(doc.State().Redo());
    EXPECT_EQ(doc.Values(), afterBoth);
}

// Files made under a step's or the clipboard's name by someone else are left alone: the
// step takes the next name where all of its files are free.
TEST(History, StepsAndTheClipboardTakeFreeNamesOnly) {
    TEditDocument doc(1000, false);
    // Only the R name of row 1 is taken, yet the trim below moves all of its files to _1-2,
    // because a step needs every one of its names free.
    WriteAll(doc.Dir() / "File20240101_1R.wfc", "theirs");
    // With Clipboard.wfc taken, the copy must land elsewhere, and the paste later still reads it.
    WriteAll(doc.Dir() / "Clipboard.wfc", "theirs");
    const auto original = doc.Values();
    doc.Select(100, 900);
    ASSERT_TRUE(CopyCommand(doc.State(), doc.Clipboard()));
    ASSERT_TRUE(TrimCommand(doc.State()));
    EXPECT_TRUE(Exists(doc, "File20240101_1-2L.wfc"));
    EXPECT_FALSE(Exists(doc, "File20240101_1L.wfc"));
    doc.State().SetCursor(0);
    ASSERT_TRUE(PasteInsertCommand(doc.State(), doc.Clipboard()));
    ASSERT_TRUE(doc.State().Undo());
    ASSERT_TRUE(doc.State().Undo());
    EXPECT_EQ(doc.Values(), original);
    // Clearing removes the steps' own files; the two foreign files must still hold "theirs".
    doc.State().History().ClearHistory();
    EXPECT_EQ(Text(doc.Dir() / "File20240101_1R.wfc"), "theirs");
    EXPECT_EQ(Text(doc.Dir() / "Clipboard.wfc"), "theirs");
}

// Undo of a conversion puts back the selection record the step copied, has-selection
// flag included; Convert to mono records the whole document as its range.
TEST(History, UndoOfAConversionRestoresTheCopiedSelection) {
    struct TCase {
        bool stereo;
        bool selected;
        int64_t start;
        int64_t end;
    };
    // Stereo to mono records the whole document, 0 to 4, with or without a selection. Mono to
    // stereo keeps what was there: 0 to 0 with none, 1 to 3 when selected.
    for (const TCase& c : {TCase{true, false, 0, 4}, TCase{true, true, 0, 4}, TCase{false, false, 0, 0},
                           TCase{false, true, 1, 3}}) {
        TEditDocument doc(4, c.stereo);
        if (c.selected)
            doc.Select(1, 3);
        ASSERT_TRUE(c.stereo ? ConvertMonoCommand(doc.State()) : ConvertStereoCommand(doc.State()));
        ASSERT_TRUE(doc.State().Undo());
        const TSelRegion& selection = doc.State().Selection();
        EXPECT_EQ(selection.Exists, c.selected) << c.stereo;
        EXPECT_EQ(selection.Start, c.start) << c.stereo << c.selected;
        EXPECT_EQ(selection.End, c.end) << c.stereo << c.selected;
    }
}

// Undo, edit, edit: numbering by the row count before dropping would give both new
// steps "_3", and undoing the first would then write the second one's samples.
TEST(History, UndoFilesAreNumberedByTheRowTheStepTakes) {
    // After the undo, the next two mutes take rows 2 and 3 and overlap on 1200 to 1500. Undoing
    // row 3 must put back row 2's zeros there, and undoing row 2 must put back the original
    // samples, so any mix-up of files shows in the values.
    TEditDocument doc(4000, false);
    doc.Select(0, 500);
    ASSERT_TRUE(MuteCommand(doc.State()));
    const auto afterFirst = doc.Values();
    doc.Select(500, 1000);
    ASSERT_TRUE(MuteCommand(doc.State()));
    ASSERT_TRUE(doc.State().Undo());
    doc.Select(1000, 1500);
    ASSERT_TRUE(MuteCommand(doc.State()));
    doc.Select(1200, 2500);
    ASSERT_TRUE(MuteCommand(doc.State()));
    ASSERT_TRUE(doc.State().Undo());
    ASSERT_TRUE(doc.State().Undo());
    EXPECT_EQ(doc.Values(), afterFirst);
}

TEST(History, UndoAtTheOriginalRowAndRedoAtTheLastDoNothing) {
    TEditDocument doc(100, false);
    doc.Select(0, 50);
    ASSERT_TRUE(MuteCommand(doc.State()));
    ASSERT_TRUE(doc.State().Undo());
    const auto bytes = doc.Bytes();
    // At row 0 there is nothing to undo; the row and the bytes stay unchanged.
    EXPECT_FALSE(doc.State().Undo());
    EXPECT_EQ(doc.State().History().HistoryRow(), 0);
    EXPECT_EQ(doc.Bytes(), bytes);
    ASSERT_TRUE(doc.State().Redo());
    EXPECT_FALSE(doc.State().Redo());
    EXPECT_EQ(doc.State().History().HistoryRow(), 1);
}

TEST(History, ClearingFreesEveryStepAndItsFiles) {
    TEditDocument doc(1000, true);
    doc.Select(10, 900);
    // Trimming a stereo store writes an L and an R undo file.
    ASSERT_TRUE(TrimCommand(doc.State()));
    EXPECT_TRUE(Exists(doc, "File20240101_1L.wfc"));
    doc.State().History().ClearHistory();
    // Only the Original row is left after clearing.
    EXPECT_EQ(doc.State().History().HistoryCount(), 1);
    EXPECT_FALSE(doc.State().CanUndo());
    EXPECT_FALSE(Exists(doc, "File20240101_1L.wfc"));
    EXPECT_FALSE(Exists(doc, "File20240101_1R.wfc"));
}

TEST(History, UndoOfDeleteRestoresSelectionAndWidensTheView) {
    TEditDocument doc(10000, false);
    doc.State().SetView(1000, 5000);
    doc.Select(2000, 2500);
    doc.State().SetCursor(2100);
    // Deleting 500 frames pulls the view end from 5000 to 4500 and moves the cursor to the start
    // of the deleted range.
    ASSERT_TRUE(DeleteCommand(doc.State()));
    EXPECT_EQ(doc.State().ViewEnd(), 4500);
    EXPECT_EQ(doc.State().Cursor(), 2000);
    EXPECT_FALSE(doc.State().Selection().Exists);
    // Undo brings back the selection, the cursor at 2100 and the view of 1000 to 5000.
    ASSERT_TRUE(doc.State().Undo());
    EXPECT_TRUE(doc.State().Selection().Exists);
    EXPECT_EQ(doc.State().Selection().Start, 2000);
    EXPECT_EQ(doc.State().Selection().End, 2500);
    EXPECT_EQ(doc.State().Cursor(), 2100);
    EXPECT_EQ(doc.State().ViewStart(), 1000);
    EXPECT_EQ(doc.State().ViewEnd(), 5000);
}

TEST(History, UndoOfAPasteAtTheEndKeepsTheCursorInside) {
    TEditDocument doc(1000, false);
    doc.Select(0, 300);
    ASSERT_TRUE(CopyCommand(doc.State(), doc.Clipboard()));
    doc.State().ClearSelection();
    doc.State().SetCursor(1000);
    // The 300 pasted frames make 1300, and the cursor is then put at that new end.
    ASSERT_TRUE(PasteInsertCommand(doc.State(), doc.Clipboard()));
    doc.State().SetCursor(1300);
    ASSERT_TRUE(doc.State().Undo());
    // Undo shortens the store back to 1000 frames, so the cursor and the view end must fall within
    // them.
    EXPECT_EQ(doc.State().Cursor(), 1000);
    EXPECT_LE(doc.State().ViewEnd(), 1000);
}

TEST(History, CommandsNeedAViewLongerThanTenFrames) {
    TEditDocument doc(1000, false);
    // A view from 100 to 110 spans 10 frames, which is too few; 100 to 111 spans 11 and is
    // accepted.
    doc.State().SetView(100, 110);
    doc.Select(100, 105);
    EXPECT_FALSE(DeleteCommand(doc.State()));
    EXPECT_FALSE(TrimCommand(doc.State()));
    EXPECT_FALSE(CutCommand(doc.State(), doc.Clipboard()));
    // Each refused command shows one message and records no step.
    EXPECT_EQ(doc.Watcher().messages, std::vector<std::string>(3, "Can not execute the operation"));
    EXPECT_EQ(doc.State().History().HistoryCount(), 1);
    doc.State().SetView(100, 111);
    EXPECT_TRUE(DeleteCommand(doc.State()));
}

TEST(History, EditsUndoAndRedoStopPlaybackAndConversionsAnnounceTheChannels) {
    TEditDocument doc(1000, true);
    TWatcher& watcher = doc.Watcher();
    const int changesAtStart = watcher.channelChanges;
    watcher.state = TPlayerState::Paused;
    ASSERT_TRUE(ConvertMonoCommand(doc.State()));
    // The first stop comes from the convert while Paused; StopPlayback sets Idle, so each later
    // edit sets Playing again first.
    EXPECT_EQ(watcher.stops, 1);
    watcher.state = TPlayerState::Playing;
    ASSERT_TRUE(doc.State().Undo());
    watcher.state = TPlayerState::Playing;
    ASSERT_TRUE(doc.State().Redo());
    // Three stops come from the convert, the undo and the redo. Channel notices are counted from
    // the baseline taken after construction, one for each of the three.
    EXPECT_EQ(watcher.stops, 3);
    EXPECT_EQ(watcher.channelChanges - changesAtStart, 3);
}

} // namespace
} // namespace tq::test
