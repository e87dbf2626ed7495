/*
 * Runs each edit command through execute, undo, redo and undo on a 5000-frame document, and
 * requires byte-identical stores at every stage. Each case pairs a layout with a prepare step,
 * which sets cursor, selection, clipboard or input files, and a run step, which issues the
 * command. Cases() builds the table once for the parameterised test. Bytes are captured after
 * prepare and around the first run, then compared after every history move, and the watcher must
 * show no message.
 */
#include "EditFixture.h"

#include "engine/edit/EditCommands.h"

#include <gtest/gtest.h>

#include <functional>

namespace tq::test {
namespace {

struct TCase {
    const char* name;
    bool stereo;
    // Runs before the "before" snapshot is taken, so its cursor moves and copies are part of the
    // starting state.
    std::function<void(TEditDocument&)> prepare;
    std::function<bool(TEditDocument&)> run;
};

// 5000 frames: whole 1024-frame blocks and a remainder.
constexpr int64_t kFrames = 5000;

// Copies one range into the clipboard and leaves no selection behind, so the later paste is placed
// by the cursor that prepare sets next.
void CopyRange(TEditDocument& doc, int64_t start, int64_t end, uint8_t channel) {
    doc.Select(start, end, channel);
    ASSERT_TRUE(CopyCommand(doc.State(), doc.Clipboard()));
    doc.State().ClearSelection();
}

// The static table is built on the first call and shared by test instantiation.
const std::vector<TCase>& Cases() {
    static const std::vector<TCase> cases = {
        {"MuteMono", false, [](auto& d) { d.Select(100, 3100); }, [](auto& d) { return MuteCommand(d.State()); }},
        {"MuteStereoRight", true, [](auto& d) { d.Select(100, 4096, kChannelRight); },
         [](auto& d) { return MuteCommand(d.State()); }},
        {"DeleteStereo", true, [](auto& d) { d.Select(1000, 3048); }, [](auto& d) { return DeleteCommand(d.State()); }},
        {"TrimMono", false, [](auto& d) { d.Select(100, 200); }, [](auto& d) { return TrimCommand(d.State()); }},
        {"TrimToStart", true, [](auto& d) { d.State().SetCursor(1234); },
         [](auto& d) { return TrimToStartCommand(d.State()); }},
        {"TrimToEnd", false, [](auto& d) { d.State().SetCursor(1234); },
         [](auto& d) { return TrimToEndCommand(d.State()); }},
        {"InsertSilence", true, [](auto& d) { d.State().SetCursor(777); },
         [](auto& d) { return InsertSilenceCommand(d.State(), -0.125f); }},
        {"Cut", false, [](auto& d) { d.Select(10, 2000); },
         [](auto& d) { return CutCommand(d.State(), d.Clipboard()); }},
        {"PasteInsertMonoIntoStereo", true,
         [](auto& d) {
             // A left-channel copy gives a mono clip, which is then inserted into the stereo
             // document.
             CopyRange(d, 0, 2500, kChannelLeft);
             d.State().SetCursor(4000);
         },
         [](auto& d) { return PasteInsertCommand(d.State(), d.Clipboard()); }},
        {"PasteInsertSameLayout", false,
         [](auto& d) {
             CopyRange(d, 0, 2500, kChannelBoth);
             // The cursor at kFrames is the document end, so this paste appends.
             d.State().SetCursor(kFrames);
         },
         [](auto& d) { return PasteInsertCommand(d.State(), d.Clipboard()); }},
        {"PasteMixPastEnd", true,
         [](auto& d) {
             CopyRange(d, 0, 3000, kChannelBoth);
             // A 3000-frame mix at frame 4000 runs 2000 frames past the 5000-frame end.
             d.State().SetCursor(4000);
         },
         [](auto& d) { return PasteMixCommand(d.State(), d.Clipboard()); }},
        {"PasteOverwriteInside", false,
         [](auto& d) {
             CopyRange(d, 0, 1500, kChannelBoth);
             // A 1500-frame overwrite at 2000 ends at 3500, inside the document.
             d.State().SetCursor(2000);
         },
         [](auto& d) { return PasteOverwriteCommand(d.State(), d.Clipboard()); }},
        {"ConvertMono", true, [](auto&) {}, [](auto& d) { return ConvertMonoCommand(d.State()); }},
        {"ConvertStereo", false, [](auto&) {}, [](auto& d) { return ConvertStereoCommand(d.State()); }},
        {"RecordingInsert", true,
         [](auto& d) {
             std::vector<int16_t> take(2 * 1500 + 1, 99); // a stray half frame is not inserted
             // Writes the 3001 raw 16-bit values as 6002 bytes.
             WriteAll(d.Dir() / "Rec1.wfc", std::string(reinterpret_cast<const char*>(take.data()), take.size() * 2));
             d.State().SetCursor(300);
         },
         [](auto& d) { return RecordingInsertCommand(d.State(), d.Dir() / "Rec1.wfc"); }},
        {"SpeechInsert", true,
         [](auto& d) {
             WriteWave(d.Dir() / "TTS.wav", 3001, 22050, 1000);
             d.State().SetCursor(2500);
         },
         [](auto& d) { return InsertPCMfileCommand(d.State(), d.Dir() / "TTS.wav"); }},
    };
    return cases;
}

class OperationIdentity : public testing::TestWithParam<TCase> {};

// Execute, undo, redo, undo: each undo gives back the bytes before, each redo the bytes
// after the first run.
TEST_P(OperationIdentity, UndoAndRedoAreByteIdentical) {
    const TCase& c = GetParam();
    TEditDocument doc(kFrames, c.stereo);
    c.prepare(doc);
    const auto before = doc.Bytes();
    // On failure, prints the last watcher message, if any, to show why the command refused.
    ASSERT_TRUE(c.run(doc)) << (doc.Watcher().messages.empty() ? "" : doc.Watcher().messages.back());
    const auto after = doc.Bytes();
    // A command that changed nothing would pass every identity check trivially.
    ASSERT_NE(before, after);
    // One executed step puts the history at row 1.
    EXPECT_EQ(doc.State().History().HistoryRow(), 1);

    ASSERT_TRUE(doc.State().Undo());
    EXPECT_EQ(doc.Bytes(), before);
    ASSERT_TRUE(doc.State().Redo());
    EXPECT_EQ(doc.Bytes(), after);
    ASSERT_TRUE(doc.State().Undo());
    EXPECT_EQ(doc.Bytes(), before);
    // The restored frame count must match the bytes. For example, 5000 stereo frames make 20,000
    // bytes.
    EXPECT_EQ(doc.State().SampleCount(), static_cast<int64_t>(before.size()) / (doc.State().IsStereo() ? 4 : 2));
    EXPECT_TRUE(doc.Watcher().messages.empty());
}

INSTANTIATE_TEST_SUITE_P(AllKinds, OperationIdentity, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tq::test
