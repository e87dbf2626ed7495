#include "EditFixture.h"

#include "engine/diagnostics/EventLog.h"
#include "engine/edit/EditCommands.h"
#include "engine/edit/Operation.h"
#include "engine/shell/Errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include "support/DecimatedCopyCheck.h"
#include "support/FileSizeLimit.h"

namespace tq::test {
namespace {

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

// Convert to mono saves the whole store before it changes it: when the saved copy cannot
// be written, the store stays as it was.
TEST(FailureDeathTest, AConversionToMonoWhoseCopyFailsLeavesTheStore) {
    EXPECT_EXIT(
        {
            TEditDocument doc(300'000, true); // 1.2 MB: three blocks of the conversion
            const auto before = doc.Bytes();
            LimitFileSize(1'000'000);
            const bool converted = ConvertMonoCommand(doc.State());
            const bool clean = !converted && doc.State().History().HistoryCount() == 1 && doc.State().IsStereo() &&
                               doc.Bytes() == before && doc.Watcher().messages.size() == 1;
            std::exit(clean ? 0 : 2);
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

// A copy that cannot be written keeps what the clipboard held.
TEST(FailureDeathTest, AFailedCopyKeepsTheClipboard) {
    EXPECT_EXIT(
        {
            TEditDocument doc(4000, false);
            doc.Select(0, 1000);
            if (!CopyCommand(doc.State(), doc.Clipboard()))
                std::exit(1);
            LimitFileSize(3000);
            doc.Select(0, 3000);
            const bool copied = CopyCommand(doc.State(), doc.Clipboard());
            const TCb& cb = doc.Clipboard().Descriptor();
            const bool kept = !copied && doc.Clipboard().HasData() && cb.Selection.End == 1000 &&
                              std::filesystem::file_size(cb.FileName) == 2000 && doc.Watcher().messages.size() == 1;
            std::exit(kept ? 0 : 2);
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

// Undo of Trim puts back two parts; when the second cannot be written the first is taken
// out again, so the store is the trimmed one and a later undo restores it once.
TEST(FailureDeathTest, FailedUndoOfTrimLeavesTheTrimmedStore) {
    EXPECT_EXIT(
        {
            TEditDocument doc(4000, false);
            const auto original = doc.Bytes();
            doc.Select(1000, 3000);
            if (!TrimCommand(doc.State()))
                std::exit(1);
            const auto trimmed = doc.Bytes();
            LimitFileSize(7000); // room for one 2000-byte part, not for both
            const bool undone = doc.State().Undo();
            const bool clean = !undone && doc.Bytes() == trimmed && doc.State().History().HistoryRow() == 1 &&
                               doc.Watcher().messages.size() == 1;
            LimitFileSize(RLIM_INFINITY);
            const bool retried = doc.State().Undo() && doc.Bytes() == original;
            std::exit(clean && retried ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

// A splice that moves the tail down and meets a file-size limit of 1 MiB halfway through
// a 2 MB store: the step (or the undo) fails, the store is put back byte for byte and the
// current row stays; with the limit gone the same command succeeds.
struct TLimitedSpliceCase {
    const char* name;
    std::function<void(TEditDocument&)> prepare;
    std::function<bool(TEditDocument&)> run;
};

TEST(FailureDeathTest, ASpliceStoppedHalfwayLeavesTheStoreAsItWas) {
    const TLimitedSpliceCase cases[] = {
        {"Delete", [](auto& d) { d.Select(125'000, 250'000); }, [](auto& d) { return DeleteCommand(d.State()); }},
        {"Trim", [](auto& d) { d.Select(300'000, 900'000); }, [](auto& d) { return TrimCommand(d.State()); }},
        {"TrimToStart", [](auto& d) { d.State().SetCursor(250'000); },
         [](auto& d) { return TrimToStartCommand(d.State()); }},
        {"UndoPasteInsert",
         [](auto& d) {
             d.Select(0, 125'000);
             ASSERT_TRUE(CopyCommand(d.State(), d.Clipboard()));
             d.State().ClearSelection();
             d.State().SetCursor(125'000);
             ASSERT_TRUE(PasteInsertCommand(d.State(), d.Clipboard()));
         },
         [](auto& d) { return d.State().Undo(); }},
        {"UndoInsertSilence",
         [](auto& d) {
             d.State().SetCursor(10'000);
             ASSERT_TRUE(InsertSilenceCommand(d.State(), 3.0f));
         },
         [](auto& d) { return d.State().Undo(); }},
    };
    EXPECT_EXIT(
        {
            int failed = 0;
            for (const auto& c : cases) {
                LimitFileSize(RLIM_INFINITY);
                TEditDocument doc(1'000'000, false);
                c.prepare(doc);
                const auto before = doc.Bytes();
                const int row = doc.State().History().HistoryRow();
                LimitFileSize(1 << 20);
                const bool ran = c.run(doc);
                const bool kept = !ran && doc.Bytes() == before && doc.State().History().HistoryRow() == row &&
                                  doc.Watcher().messages.size() == 1;
                LimitFileSize(RLIM_INFINITY);
                if (!kept || !c.run(doc)) {
                    std::fprintf(stderr, "%s\n", c.name);
                    ++failed;
                }
            }
            std::exit(failed);
        },
        testing::ExitedWithCode(0), "");
}

// A store on a disk with room bytes free: lengthening it leaves a hole that takes no room,
// and a write fails when the bytes it fills for the first time do not fit.
class TFullDiskStore : public TMemoryStream {
public:
    TFullDiskStore(const std::vector<uint8_t>& bytes, int64_t room) : room_(room + static_cast<int64_t>(bytes.size())) {
        Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    }
    int64_t Write(const void* buffer, int64_t count) override {
        const int64_t start = Position();
        if (start + count > Size())
            SetSize(start + count);
        const auto first = held_.begin() + start;
        const int64_t fresh = std::count(first, first + count, false);
        if (fresh > room_)
            throw TError(TErrorKind::Io, "No space left on device");
        room_ -= fresh;
        std::fill(first, first + count, true);
        return TMemoryStream::Write(buffer, count);
    }
    void SetSize(int64_t size) override {
        if (size < Size())
            room_ += std::count(held_.begin() + size, held_.end(), true);
        held_.resize(static_cast<size_t>(size), false);
        TMemoryStream::SetSize(size);
    }

private:
    std::vector<bool> held_; // bytes that hold disk space
    int64_t room_;
};

// The gap opened for an insert is closed again when it cannot be filled: in the middle
// (after the tail moved up) and at the end.
TEST(Failure, AnInsertThatCannotBeFilledTakesItsGapOut) {
    std::vector<uint8_t> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 13);
    for (const int64_t offset : {int64_t{500}, int64_t{1000}}) {
        TFullDiskStore store(bytes, offset < 1000 ? 500 : 0); // room for the moved tail only
        TMemoryStream source;
        source.SetSize(3000);
        EXPECT_THROW(InsertFromStream(store, source, 3000, offset), TError) << offset;
        EXPECT_EQ(store.Data(), bytes) << offset;
    }
}

// A step that saves its undo file and then fails; its rollback fails too when asked.
class TFailingStep final : public TRerunOperation {
public:
    TFailingStep(const TDocumentState& document, bool restoreFails)
        : TRerunOperation(document, "Failing"), restoreFails_(restoreFails) {}
    const char* ClassName() const override { return "TFailingStep"; }
    TRestoreRule Rule() const override { return TRestoreRule::InPlace; }
    void Run(const TtqAudiodata&, bool) override {
        ReserveUndoFiles();
        WithRollback([] { throw TError(TErrorKind::Io, "Cannot write."); },
                     [this] {
                         if (restoreFails_)
                             throw TError(TErrorKind::Io, "Cannot write either.");
                     });
    }
    void Undo(const TtqAudiodata&) override {}

private:
    bool restoreFails_;
};

// The undo data goes with a failed step only when the store was put back; otherwise it
// holds the only copy of the old samples and stays, named in the message.
TEST(Failure, UndoDataOutlivesAFailedStepOnlyWhileTheStoreIsDamaged) {
    for (const bool restoreFails : {false, true}) {
        TEditDocument doc(100, false);
        EXPECT_FALSE(doc.State().RecordStep(std::make_unique<TFailingStep>(doc.State(), restoreFails)));
        const auto undoFile = doc.Dir() / "File20240101_1.wfc";
        EXPECT_EQ(std::filesystem::exists(undoFile), restoreFails);
        ASSERT_EQ(doc.Watcher().messages.size(), 1u);
        EXPECT_EQ(doc.Watcher().messages[0].find(undoFile.string()) != std::string::npos, restoreFails)
            << doc.Watcher().messages[0];
        std::filesystem::remove(undoFile);
    }
}

// A failure between two chunks of a long change, as any error raised there would be.
class TFailingHalfway : public TProgressSink {
public:
    void Step(int64_t position, int64_t total) override {
        if (total > 0 && position * 2 >= total)
            throw TError(TErrorKind::Io, "Cannot read file. Input/output error");
    }
};

// The store after a change that stopped halfway is the one before, its decimated copy
// included, and no step is recorded.
void ExpectPutBack(TEditDocument& doc, bool ran, const std::vector<uint8_t>& before, bool stereo) {
    EXPECT_FALSE(ran);
    EXPECT_EQ(doc.Bytes(), before);
    EXPECT_TRUE(DecimatedCopyMatchesFile(doc.Store()));
    EXPECT_EQ(doc.State().History().HistoryCount(), 1);
    EXPECT_EQ(doc.State().IsStereo(), stereo);
    EXPECT_EQ(doc.Watcher().messages.size(), 1u);
}

// Convert to mono changes the store in place: stopped halfway, it is put back from the
// saved copy.
TEST(Failure, AConversionToMonoStoppedHalfwayPutsTheStoreBack) {
    TEditDocument doc(2'200'000, true); // enough blocks for the progress to run
    TFailingHalfway progress;
    doc.State().SetProgress(&progress);
    const auto before = doc.Bytes();
    const bool converted = ConvertMonoCommand(doc.State());
    ExpectPutBack(doc, converted, before, true);
}

// A mute of every channel saves each chunk before it zeroes it: when the saved copy
// cannot grow past a limit, the chunks already zeroed are put back from it.
TEST(Failure, AMuteStoppedHalfwayPutsTheStoreBack) {
    TEditDocument doc(3'000'000, false); // three chunks of the zeroing
    doc.Select(0, 3'000'000);
    const auto before = doc.Bytes();
    bool muted = true;
    {
        TFileSizeLimit limit(3'000'000);
        muted = MuteCommand(doc.State());
    }
    ExpectPutBack(doc, muted, before, false);
}

TEST(Failure, AMissingTakeIsShownAndRecordsNothing) {
    TEditDocument doc(1000, true);
    EXPECT_FALSE(RecordingInsertCommand(doc.State(), doc.Dir() / "Rec7.wfc"));
    EXPECT_EQ(doc.State().History().HistoryCount(), 1);
    ASSERT_EQ(doc.Watcher().messages.size(), 1u);
    EXPECT_NE(doc.Watcher().messages[0].find("Rec7.wfc"), std::string::npos);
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
    std::filesystem::remove(doc.Dir() / "File20240101_1.wfc");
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
