/*
 * Tests crash recovery. A document's steps are journalled beside its store; an editor that dies in
 * a forked child leaves its journal and files behind; and FindRecoverable, OpenRecoveredStore and
 * RestoreHistory rebuild the document with its undo history. The children end with _exit so that
 * no destructor runs. The parent compares the rebuilt store with byte snapshots the child wrote.
 * Instance lock names mark which editor owns which journal, so that recovery and SweepTempFolder
 * leave a live editor's files alone. Further tests check the journal's rows and position, and how
 * reading stops at a cut-off or malformed part.
 */
#include "engine/document/DocumentState.h"
#include "engine/edit/EditCommands.h"
#include "engine/effects/EffectKinds.h"
#include "engine/recovery/DocumentJournal.h"
#include "engine/recovery/InstanceLock.h"
#include "engine/recovery/Recovery.h"
#include "engine/shell/Errors.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tq::test {
namespace {

// Store name; the tests find its steps' undo files under the same name with _1 or _2 appended.
constexpr const char* kStoreName = "File20240101.wfc";

std::vector<uint8_t> StoreBytes(TtqFileStream& store) {
    // Reads the whole store from offset 0, so that snapshots can be compared byte for byte.
    std::vector<uint8_t> bytes(static_cast<size_t>(store.Size()));
    store.Seek(0, TSeekOrigin::Begin);
    store.ReadBuffer(bytes.data(), store.Size());
    return bytes;
}

void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // anyone reads it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
    const auto chars = ReadAll(file);
    return {chars.begin(), chars.end()};
}

// An editor's document with its journal in folder: a store of frames whose values differ.
class TJournalledDocument {
public:
    TJournalledDocument(const std::filesystem::path& folder, const std::string& owner, int64_t frames, bool stereo,
                        const std::string& storeName = kStoreName)
        : store_(CreateEmptyStore(folder / storeName)), clipboard_(folder) {
        std::vector<int16_t> values(static_cast<size_t>(frames * (stereo ? 2 : 1)));
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<int16_t>(i * 7 + 1);
        store_->Write(values.data(), static_cast<int64_t>(values.size() * 2));
        TtqAudiodata data;
        data.Store = store_.get();
        data.ChannelMode = stereo ? 1 : 0;
        state_.AttachData(data);
        // The journal file is derived from the store path; the header names the owner's lock so
        // that recovery can tell a live editor's journal from a dead one's.
        journal_ = std::make_unique<TDocumentJournal>(state_, JournalFileOf(folder / storeName), [owner, storeName] {
            return TJournalHeader{owner, storeName, "/music/song.wav", "song.wav", 1, "(WAVE) PCM", 16};
        });
    }
    TDocumentState& State() { return state_; }
    TCopy2cb& Clipboard() { return clipboard_; }
    Tdsp& Dsp() { return dsp_; }
    std::vector<uint8_t> Bytes() { return StoreBytes(*store_); }
    void Select(int64_t start, int64_t end) {
        TSelRegion selection;
        selection.Exists = selection.Complete = true;
        selection.Start = start;
        selection.End = end;
        state_.SetSelection(selection);
    }
    // Runs the named effect over the current selection with the given slider positions, for
    // example volume with {150}.
    bool Effect(const char* cliName, const std::vector<int>& positions) {
        const TEffectKind& kind = *FindEffectKind(cliName);
        return RunEffect(state_, CreateEffect(kind, state_, dsp_, positions));
    }

private:
    std::unique_ptr<TtqFileStream> store_;
    TCopy2cb clipboard_;
    Tdsp dsp_;
    // Members are destroyed in reverse order, so the journal goes before the state it was given
    // and the store goes last.
    TDocumentState state_;
    std::unique_ptr<TDocumentJournal> journal_;
};

// Runs an editor in a child process that ends without any clean-up, as a killed one does:
// edits ends the process itself, with _exit while its objects still live.
template <typename TEdits> void RunEditorThatDies(TEdits edits) {
    const pid_t pid = fork();
    if (pid == 0) {
        edits();
        // Exit code 5 fails the parent's check for a zero status.
        _exit(5); // edits returned: its objects cleaned up after themselves
    }
    int status = 0;
    // The parent requires a normal exit with status 0, so a failed edit (3) or an edits that
    // returned (5) fails the test.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
}

// A progress sink that ends the process at its count-th step: a crash inside a long step.
class TDieAtStep final : public TProgressSink {
public:
    explicit TDieAtStep(int count) : count_(count) {}
    void Step(int64_t, int64_t) override {
        // Steps count from 1, so a count of 60 ends the process during the 60th progress report;
        // status 0 passes the parent's check.
        if (++steps_ == count_)
            _exit(0);
    }

private:
    int count_;
    int steps_ = 0;
};

// A document recovered from a journal, as the next start makes it.
struct TRecovered {
    TRecoveredStore Store;
    TDocumentState State;
    std::string Warning;
    std::unique_ptr<TCopy2cb> Clipboard;
    Tdsp Dsp;

    explicit TRecovered(const TJournalContent& journal)
        : Store(OpenRecoveredStore(journal)), Clipboard(std::make_unique<TCopy2cb>(journal.File.parent_path())) {
        State.AttachData(Store.Data);
        // The returned warning is empty when the whole history came back.
        Warning = RestoreHistory(journal, {State, *Clipboard, Dsp});
    }
    std::vector<uint8_t> Bytes() { return StoreBytes(*Store.Store); }
};

TEST(Recovery, KilledEditorsDocumentComesBackWithItsWholeHistory) {
    TTempDir dir;
    RunEditorThatDies([&] {
        TInstanceLock lock(dir.Path());
        TJournalledDocument document(dir.Path(), lock.Name(), 20000, true);
        WriteBytes(dir / "original", document.Bytes());
        // Four steps follow (cut, paste, volume, mono), then one undo; snapshots are taken before
        // any step, after all four and after the undo.
        document.Select(1000, 3000);
        bool ok = CutCommand(document.State(), document.Clipboard());
        document.State().SetCursor(500);
        document.State().ClearSelection();
        ok = ok && PasteInsertCommand(document.State(), document.Clipboard());
        document.Select(2000, 8000);
        ok = ok && document.Effect("volume", {150});
        ok = ok && ConvertMonoCommand(document.State());
        WriteBytes(dir / "tip", document.Bytes());
        ok = ok && document.State().Undo();
        WriteBytes(dir / "last", document.Bytes());
        _exit(ok ? 0 : 3);
    });

    const auto found = FindRecoverable(dir.Path());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Header.Caption, "song.wav");
    EXPECT_EQ(found[0].Header.Source, "/music/song.wav");
    TRecovered recovered(found[0]);
    EXPECT_EQ(recovered.Warning, "");
    EXPECT_EQ(recovered.Bytes(), ReadBytes(dir / "last"));
    // Four steps give a history count of 5, and the one undo leaves the row at 3.
    ASSERT_EQ(recovered.State.History().HistoryCount(), 5);
    EXPECT_EQ(recovered.State.History().HistoryRow(), 3);
    EXPECT_TRUE(recovered.State.IsStereo());

    // Undoing everything must reach the original bytes, and redoing everything the bytes after all
    // four steps, mono included.
    while (recovered.State.CanUndo())
        ASSERT_TRUE(recovered.State.Undo());
    EXPECT_EQ(recovered.Bytes(), ReadBytes(dir / "original"));
    while (recovered.State.CanRedo())
        ASSERT_TRUE(recovered.State.Redo());
    EXPECT_EQ(recovered.Bytes(), ReadBytes(dir / "tip"));
    EXPECT_FALSE(recovered.State.IsStereo());
}

TEST(Recovery, CrashInsideAStepThatKeepsItsUndoDataGoesBackToBeforeIt) {
    TTempDir dir;
    RunEditorThatDies([&] {
        TInstanceLock lock(dir.Path());
        // A long mono store, so the volume run makes many progress steps before the 60th ends the
        // process.
        TJournalledDocument document(dir.Path(), lock.Name(), 2'000'000, false);
        document.Select(10, 20);
        if (!MuteCommand(document.State()))
            _exit(3);
        WriteBytes(dir / "before", document.Bytes());
        document.State().ClearSelection();
        TDieAtStep dying(60);
        document.State().SetProgress(&dying);
        document.Effect("volume", {150});
        // Reaching this line means the effect finished without dying.
        _exit(4); // the step was to end the process midway
    });
    const auto found = FindRecoverable(dir.Path());
    ASSERT_EQ(found.size(), 1u);
    // Running holds the step the journal saw start but not finish.
    ASSERT_TRUE(found[0].Running.has_value());
    TRecovered recovered(found[0]);
    EXPECT_NE(recovered.Warning.find("as it was before it"), std::string::npos) << recovered.Warning;
    EXPECT_EQ(recovered.Bytes(), ReadBytes(dir / "before"));
    // Only the mute remains after the unfinished volume step is dropped.
    EXPECT_EQ(recovered.State.History().HistoryCount(), 2);
    // The unfinished step's files are gone; the mute's stay for its undo.
    EXPECT_FALSE(std::filesystem::exists(dir / "File20240101_2.wfc"));
    EXPECT_TRUE(std::filesystem::exists(dir / "File20240101_1.wfc"));
    ASSERT_TRUE(recovered.State.Undo());
}

TEST(Recovery, CrashInsideAStepWithoutUndoDataKeepsTheStoreAndSaysSo) {
    TTempDir dir;
    RunEditorThatDies([&] {
        TInstanceLock lock(dir.Path());
        TJournalledDocument document(dir.Path(), lock.Name(), 2'000'000, false);
        document.Select(10, 20);
        if (!MuteCommand(document.State()))
            _exit(3);
        document.State().ClearSelection();
        TDieAtStep dying(30);
        document.State().SetProgress(&dying);
        // According to this test's name, invert keeps no undo data, so the store cannot be taken
        // back to before it.
        document.Effect("invert", {});
        _exit(4);
    });
    const auto found = FindRecoverable(dir.Path());
    ASSERT_EQ(found.size(), 1u);
    // The store is read before recovery opens it, so the test can compare against exactly what the
    // child left.
    const auto onDisk = ReadBytes(dir / kStoreName);
    TRecovered recovered(found[0]);
    EXPECT_NE(recovered.Warning.find("as the editor left it on disk"), std::string::npos) << recovered.Warning;
    EXPECT_EQ(recovered.Bytes(), onDisk);
    // The history cannot go back past the interrupted step, so it is cut to a count of 1, and the
    // mute's undo file goes with it.
    EXPECT_EQ(recovered.State.History().HistoryCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "File20240101_1.wfc"));
}

TEST(Recovery, LiveEditorsFilesAreNeitherOfferedNorSweptAndDeclinedOnesAreDeleted) {
    TTempDir dir;
    // This process stays a live editor that holds its lock, and its mute leaves File1_1.wfc.
    TInstanceLock live(dir.Path());
    TJournalledDocument liveDocument(dir.Path(), live.Name(), 1000, false, "File1.wfc");
    liveDocument.Select(10, 20);
    ASSERT_TRUE(MuteCommand(liveDocument.State()));
    RunEditorThatDies([&] {
        TInstanceLock lock(dir.Path());
        TJournalledDocument document(dir.Path(), lock.Name(), 1000, false, "File2.wfc");
        document.Select(10, 20);
        // The child's lock and journal are left behind when it exits.
        _exit(MuteCommand(document.State()) ? 0 : 3);
    });

    const auto found = FindRecoverable(dir.Path());
    // Only the dead editor's document is offered; the live editor's journal is skipped.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Header.Store, "File2.wfc");

    // A second editor starting on the folder sweeps nothing while this one runs.
    TInstanceLock second(dir.Path());
    // While another editor's lock is live, the sweep deletes nothing and returns 0.
    EXPECT_EQ(SweepTempFolder(dir.Path(), second.Name()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "File1.wfc"));
    EXPECT_TRUE(std::filesystem::exists(dir / "File1_1.wfc"));

    // Declining deletes the store, its undo files and its journal, and leaves the live editor's
    // journal in place.
    DiscardDocument(found[0]);
    EXPECT_FALSE(std::filesystem::exists(dir / "File2.wfc"));
    EXPECT_FALSE(std::filesystem::exists(dir / "File2_1.wfc"));
    EXPECT_FALSE(std::filesystem::exists(dir / "File2.tqj"));
    EXPECT_TRUE(std::filesystem::exists(dir / "File1.tqj"));
    EXPECT_TRUE(FindRecoverable(dir.Path()).empty());
}

TEST(Recovery, SweepAloneKeepsJournalledFilesAndDeletesStrays) {
    TTempDir dir;
    TInstanceLock self(dir.Path());
    TJournalledDocument document(dir.Path(), self.Name(), 1000, false, "File1.wfc");
    WriteAll(dir / "File9.wfc", "stray");
    WriteAll(dir / "File9_3.wfc", "stray");
    // At least the two stray files, which no journal names, are counted and deleted.
    EXPECT_GE(SweepTempFolder(dir.Path(), self.Name()), 2);
    EXPECT_TRUE(std::filesystem::exists(dir / "File1.wfc"));
    EXPECT_FALSE(std::filesystem::exists(dir / "File9.wfc"));
    EXPECT_FALSE(std::filesystem::exists(dir / "File9_3.wfc"));
}

TEST(Journal, FollowsStepsUndoRedoAndSaveAndIgnoresACutOffEnd) {
    TTempDir dir;
    // A plain owner string without a lock is enough here, since nothing is recovered.
    TJournalledDocument document(dir.Path(), "Instance1.lock", 5000, true);
    const auto journal = JournalFileOf(dir / kStoreName);
    // Rereads the journal on each call and lists the step class names in row order.
    auto classes = [&] {
        std::vector<std::string> names;
        for (const auto& row : ReadJournal(journal).Rows)
            names.push_back(row.Text("Class"));
        return names;
    };
    document.Select(100, 200);
    ASSERT_TRUE(MuteCommand(document.State()));
    ASSERT_TRUE(document.Effect("invert", {}));
    EXPECT_EQ(classes(), (std::vector<std::string>{"TMute", "TInvert"}));
    ASSERT_TRUE(document.State().Undo());
    // Undo moves the position back to row 1 but keeps both rows, so the step can still be redone.
    EXPECT_EQ(ReadJournal(journal).Position.Row, 1);
    EXPECT_EQ(classes().size(), 2u);
    ASSERT_TRUE(ConvertMonoCommand(document.State()));
    // A new step after an undo replaces the undone row.
    EXPECT_EQ(classes(), (std::vector<std::string>{"TMute", "TConvertMono"}));
    EXPECT_EQ(ReadJournal(journal).Position, (TJournalPosition{2, 0, 44100}));
    EXPECT_FALSE(ReadJournal(journal).Running.has_value());

    // A row with no closing "." line stands for a write that was cut off; reading must ignore it.
    std::ofstream(journal, std::ios::app) << "row 3\nClass=TMute\nCaption=cut off";
    EXPECT_EQ(classes().size(), 2u);

    // Clearing the history removes every row but keeps the header.
    document.State().ClearHistory();
    EXPECT_TRUE(classes().empty());
    EXPECT_EQ(ReadJournal(journal).Header.Caption, "song.wav");

}

TEST(Journal, FilesThatAreNoJournalAreRefusedAndBadRowsEndTheReading) {
    TTempDir dir;
    // The smallest valid header, ended by a "." line.
    const std::string header = "tonequill-journal 1\nOwner=I\nStore=S\nSource=\nCaption=c\nCodecType=1\n"
                               "FormatName=f\nBitsPerSample=16\n.\n";
    // Cases: an empty file, a file of another format, an unknown version, a header that never
    // ends, and a header without its fields; each must raise Malformed.
    for (const std::string& bad : {std::string(), std::string("RIFF\0\0", 6), std::string("tonequill-journal 99\n"),
                                  std::string("tonequill-journal 1\nOwner=I\n"),
                                  std::string("tonequill-journal 1\nOwner=I\n.\n")}) {
        WriteAll(dir / "bad.tqj", bad);
        try {
            ReadJournal(dir / "bad.tqj");
            ADD_FAILURE() << "read: " << bad;
        } catch (const TError& error) {
            EXPECT_EQ(error.Kind(), TErrorKind::Malformed) << bad;
        }
    }
    // A missing file also throws TError, of whatever kind.
    EXPECT_THROW(ReadJournal(dir / "missing.tqj"), TError);

    // A row that skips ahead, a position past the rows and a line of nonsense: the journal
    // is taken as far as it made sense.
    for (const std::string& tail : {std::string("row 3\nClass=TMute\n.\n"), std::string("current 4 0 44100\n"),
                                   std::string("nonsense\n")}) {
        // Each bad tail follows a valid row and position; reading stops there, so the position
        // stays {1, 1, 22050} and the final current line is never applied.
        WriteAll(dir / "cut.tqj", header + "row 1\nClass=TMute\n.\ncurrent 1 1 22050\n" + tail + "current 0 0 8000\n");
        const TJournalContent content = ReadJournal(dir / "cut.tqj");
        EXPECT_EQ(content.Rows.size(), 1u) << tail;
        EXPECT_EQ(content.Position, (TJournalPosition{1, 1, 22050})) << tail;
    }
}

} // namespace
} // namespace tq::test
