#include "EditFixture.h"

#include "engine/diagnostics/EventLog.h"
#include "engine/edit/EditCommands.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace tq::test {
namespace {

// From here on no file of this process may grow past limit bytes: writes beyond it fail
// as on a full disk. Only ever called in a forked child.
void LimitFileSize(rlim_t limit) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit rl{limit, limit};
    setrlimit(RLIMIT_FSIZE, &rl);
}

// The converted copy cannot be written: the step is dropped again, the store is the one
// before, and a later undo takes back the step before it instead of emptying the store.
TEST(FailureDeathTest, FailedConversionLeavesNoStep) {
    EXPECT_EXIT(
        {
            TEditDocument doc(4000, false);
            doc.Select(0, 100);
            if (!MuteCommand(doc.State()))
                std::exit(1);
            const auto beforeConvert = doc.Bytes();
            LimitFileSize(9000); // the 8000-byte copy fits, the 16000-byte conversion does not
            const bool converted = ConvertStereoCommand(doc.State());
            const bool clean = !converted && doc.State().History().HistoryCount() == 2 && !doc.State().IsStereo() &&
                               doc.Bytes() == beforeConvert && doc.Watcher().messages.size() == 1;
            const bool undone = doc.State().Undo() && doc.State().SampleCount() == 4000;
            std::exit(clean && undone ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

// The store itself cannot grow: a paste past the end is rolled back to the bytes before.
TEST(FailureDeathTest, FailedPasteRestoresTheStore) {
    EXPECT_EXIT(
        {
            TEditDocument doc(4000, false);
            doc.Select(0, 1000);
            if (!CopyCommand(doc.State(), doc.Clipboard()))
                std::exit(1);
            doc.State().ClearSelection();
            doc.State().SetCursor(3900);
            const auto before = doc.Bytes();
            LimitFileSize(8500);
            const bool pasted = PasteOverwriteCommand(doc.State(), doc.Clipboard());
            const bool clean = !pasted && doc.State().History().HistoryCount() == 1 && doc.Bytes() == before &&
                               !std::filesystem::exists(doc.Dir() / "File20240101_1.wfc");
            std::exit(clean ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

// A take that cannot be inserted stays on disk for the user.
TEST(FailureDeathTest, FailedRecordingInsertKeepsTheTake) {
    EXPECT_EXIT(
        {
            TEditDocument doc(4000, false);
            std::vector<int16_t> take(3000, 5);
            WriteAll(doc.Dir() / "Rec1.wfc", std::string(reinterpret_cast<const char*>(take.data()), take.size() * 2));
            LimitFileSize(10000); // the store of 8000 bytes cannot take 6000 more
            const bool inserted = RecordingInsertCommand(doc.State(), doc.Dir() / "Rec1.wfc");
            const bool kept = !inserted && doc.State().History().HistoryCount() == 1 &&
                              std::filesystem::file_size(doc.Dir() / "Rec1.wfc") == 6000;
            std::exit(kept ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

TEST(Failure, UndoWithoutItsSavedFileKeepsTheStoreAndSaysSo) {
    EventLog().SetEnabled(true);
    TEditDocument doc(1000, true);
    ASSERT_TRUE(ConvertMonoCommand(doc.State()));
    const auto mono = doc.Bytes();
    std::filesystem::remove(doc.Dir() / "File20240101_1.wfc");
    EXPECT_FALSE(doc.State().Undo());
    EXPECT_EQ(doc.Bytes(), mono);
    EXPECT_FALSE(doc.State().IsStereo());
    EXPECT_EQ(doc.State().History().HistoryRow(), 1);
    ASSERT_EQ(doc.Watcher().messages.size(), 1u);
    EXPECT_NE(doc.Watcher().messages[0].find("Undo failed"), std::string::npos);
    const auto lines = EventLog().Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), doc.Watcher().messages[0]), lines.end());
}

TEST(Failure, RedoMovesTheRowOnlyWhenItSucceeded) {
    TEditDocument doc(1000, true);
    const auto stereo = doc.Bytes();
    ASSERT_TRUE(ConvertMonoCommand(doc.State()));
    ASSERT_TRUE(doc.State().Undo());
    std::filesystem::remove(doc.Dir() / "File20240101_1R.wfc");
    EXPECT_FALSE(doc.State().Redo());
    EXPECT_EQ(doc.State().History().HistoryRow(), 0);
    EXPECT_EQ(doc.Bytes(), stereo);
    EXPECT_TRUE(doc.State().IsStereo());
}

// Messages run during a long walk; a repaint there reads the store (moving its position)
// and the user may press keys. The walk still changes exactly its range, and every
// document command is refused until it ends.
class TMeddlingProgress : public TProgressSink {
public:
    explicit TMeddlingProgress(TEditDocument& doc) : doc_(doc) {}
    void Step(int64_t, int64_t) override {}
    void ProcessMessages() override {
        doc_.Store().ReadSample16(++reads * 4099 % 1000);
        refused += !doc_.State().Undo();
        refused += !MuteCommand(doc_.State());
        refused += !doc_.State().CanClose();
        refused += !doc_.State().HandleKey(TKey::Right, {});
    }
    int reads = 0;
    int refused = 0;

private:
    TEditDocument& doc_;
};

TEST(Failure, ABusyDocumentRefusesCommandsAndWalksByAbsoluteOffsets) {
    constexpr int64_t kFrames = 1100 * 1024 + 3000;
    TEditDocument doc(kFrames, false);
    TMeddlingProgress progress(doc);
    doc.State().SetProgress(&progress);
    const auto before = doc.Values();
    doc.Select(1000, 1000 + 1100 * 1024);
    ASSERT_TRUE(MuteCommand(doc.State()));
    ASSERT_GT(progress.reads, 0);
    EXPECT_EQ(progress.refused, progress.reads * 4);
    const auto after = doc.Values();
    for (int64_t i = 0; i < kFrames; ++i) {
        const bool muted = i >= 1000 && i < 1000 + 1100 * 1024;
        if (after[static_cast<size_t>(i)] != (muted ? 0 : before[static_cast<size_t>(i)]))
            FAIL() << "frame " << i;
    }
    EXPECT_EQ(doc.State().History().HistoryCount(), 2);
    EXPECT_FALSE(doc.State().Busy());
}

} // namespace
} // namespace tq::test
