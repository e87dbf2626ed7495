/*
 * These tests check what each edit command leaves in the store. They cover silence insertion,
 * trim, mute, mono and stereo conversion, the three paste modes across clip and document layouts,
 * new documents built from a clip, and redo's independence from later clipboard or file changes.
 * Each test builds a TEditDocument with a given frame count and layout and runs a command on its
 * State(). It then compares Values(), where the right channel sits at odd indices, or Bytes()
 * against expectations computed from the earlier contents. Many tests then undo or redo to show
 * that bytes, selection, cursor or focus come back.
 */
#include "EditFixture.h"
#include "support/DecimatedCopyCheck.h"

#include "engine/document/TqStreams.h"
#include "engine/document/TtqFileStream.h"
#include "engine/edit/EditCommands.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tq::test {
namespace {

// Converts a brace list into an int16_t vector so that table entries and expectations can be
// written inline.
std::vector<int16_t> Frames(std::initializer_list<int16_t> values) { return values; }

TEST(OperationContent, InsertSilenceRoundsHalfFramesToEven) {
    TEditDocument doc(100, true);
    doc.State().SetCursor(40);
    const auto before = doc.Values();
    ASSERT_TRUE(InsertSilenceCommand(doc.State(), 0.125f));
    // 0.125 s × 44100 = 5512.5 frames → 5512, 22048 bytes at the cursor.
    const auto after = doc.Values();
    // Each inserted stereo frame adds two values, so 200 values grow to 200 + 11,024.
    ASSERT_EQ(after.size(), before.size() + 5512 * 2);
    // Cursor frame 40 is value index 80 in the stereo interleave. The zeros start there, and the
    // old tail follows 11,024 values later.
    EXPECT_TRUE(std::all_of(after.begin() + 80, after.begin() + 80 + 5512 * 2, [](int16_t v) { return v == 0; }));
    EXPECT_TRUE(std::equal(before.begin() + 80, before.end(), after.begin() + 80 + 5512 * 2));
}

TEST(OperationContent, TrimKeepsTheSelectionAndCentresTheCursor) {
    TEditDocument doc(1000, false);
    const auto before = doc.Values();
    doc.Select(100, 200);
    ASSERT_TRUE(TrimCommand(doc.State()));
    EXPECT_EQ(doc.Values(), std::vector<int16_t>(before.begin() + 100, before.begin() + 200));
    // The trimmed range 100..200 keeps 100 frames, and 50 is their middle.
    EXPECT_EQ(doc.State().Cursor(), 50);
    EXPECT_FALSE(doc.State().Selection().Exists);
    ASSERT_TRUE(doc.State().Undo());
    // Undo brings back the selection the trim used.
    EXPECT_EQ(doc.State().Selection().Start, 100);
    EXPECT_EQ(doc.State().Selection().End, 200);
}

TEST(OperationContent, MuteOfTheRightChannelKeepsTheLeft) {
    TEditDocument doc(3000, true);
    const auto before = doc.Values();
    doc.Select(10, 2900, kChannelRight);
    ASSERT_TRUE(MuteCommand(doc.State()));
    const auto after = doc.Values();
    for (size_t frame = 0; frame < 3000; ++frame) {
        EXPECT_EQ(after[2 * frame], before[2 * frame]);
        // The selection end is exclusive, so frame 2900 keeps its right value.
        const bool muted = frame >= 10 && frame < 2900;
        EXPECT_EQ(after[2 * frame + 1], muted ? 0 : before[2 * frame + 1]) << frame;
    }
}

// A mute may zero the range without writing through the store: what the store's sample
// cache held before must not be read afterwards.
TEST(OperationContent, SamplesReadBeforeAMuteReadAsZeroAfterIt) {
    TEditDocument doc(5000, false);
    // Reads frame 2000 before the mute, so any cached copy of it predates the zeroing.
    const int16_t before = doc.Store().ReadSample16(2000);
    ASSERT_NE(before, 0);
    doc.Select(1000, 4000);
    ASSERT_TRUE(MuteCommand(doc.State()));
    EXPECT_EQ(doc.Store().ReadSample16(2000), 0);
    // Frame 999 lies just before the selection and 4000 is its exclusive end, so both keep their
    // values.
    EXPECT_EQ(doc.Store().ReadSample16(999), doc.Values()[999]);
    EXPECT_NE(doc.Store().ReadSample16(4000), 0);
    ASSERT_TRUE(doc.State().Undo());
    EXPECT_EQ(doc.Store().ReadSample16(2000), before);
}

// A mute of every channel writes zeros without reading the range (whole blocks zeroed in
// place) and saves it by kernel copy: the store and its undo and redo are byte for byte
// what zeroing in memory gives, over ranges that cross the walk's chunks at odd frames.
TEST(OperationContent, MuteOfAllChannelsUndoesAndRedoesByteForByte) {
    const struct {
        bool Stereo;
        int64_t Start, End;
    } cases[] = {{false, 3, 200'001}, {true, 65'535, 131'073}, {true, 0, 150'000}, {true, 70'000, 70'001}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Start) + ".." + std::to_string(c.End) + (c.Stereo ? " stereo" : " mono"));
        // Mono documents get 50,001 extra frames, 200,001 in all, so the mono case 3..200,001 ends
        // exactly at the store end. 65,535..131,073 starts one frame below 2^16 and ends one above
        // 2^17. 70,000..70,001 is a single frame.
        TEditDocument doc(150'000 + 50'001 * !c.Stereo, c.Stereo);
        const auto before = doc.Bytes();
        auto muted = before;
        const int frameBytes = c.Stereo ? 4 : 2;
        // Builds the reference by zeroing bytes in memory. For stereo 65,535..131,073 that is
        // bytes 262,140 to 524,292.
        std::fill(muted.begin() + c.Start * frameBytes, muted.begin() + c.End * frameBytes, 0);
        doc.Select(c.Start, c.End);
        ASSERT_TRUE(MuteCommand(doc.State()));
        EXPECT_EQ(doc.Bytes(), muted);
        // The store's decimated copy must agree with its file after the mute, and again after the
        // redo.
        EXPECT_TRUE(DecimatedCopyMatchesFile(doc.Store()));
        ASSERT_TRUE(doc.State().Undo());
        EXPECT_EQ(doc.Bytes(), before);
        ASSERT_TRUE(doc.State().Redo());
        EXPECT_EQ(doc.Bytes(), muted);
        EXPECT_TRUE(DecimatedCopyMatchesFile(doc.Store()));
    }
}

TEST(OperationContent, ConvertToMonoRoundsHalvesToEvenAndClips) {
    TEditDocument doc(2, true);
    doc.SetValues(Frames({32767, 32767, -32768, -32767}));
    ASSERT_TRUE(ConvertMonoCommand(doc.State()));
    // Frame 1 averages to 32767. Frame 2 averages to −32767.5, which rounds half to even to −32768
    // and is then clipped to −32767.
    EXPECT_EQ(doc.Values(), Frames({32767, -32767}));
    EXPECT_FALSE(doc.State().IsStereo());
    ASSERT_TRUE(ConvertStereoCommand(doc.State()));
    // Converting back to stereo writes each mono value into both channels.
    EXPECT_EQ(doc.Values(), Frames({32767, 32767, -32767, -32767}));
}

// Long runs go through the vectorised loop: every frame still follows the rule, checked
// here against the plain arithmetic, extremes included.
TEST(OperationContent, ConvertToMonoOfLongRunsFollowsTheRule) {
    constexpr size_t kFrames = 10'000;
    std::vector<int16_t> values(2 * kFrames);
    uint32_t seed = 12345;
    for (size_t i = 0; i < values.size(); ++i) {
        // A linear congruential step gives reproducible values. Every 7th index is forced to
        // −32768 and every other 11th to 32767, so both extremes appear in long runs.
        seed = seed * 1664525u + 1013904223u;
        values[i] = i % 7 == 0 ? -32768 : i % 11 == 0 ? 32767 : static_cast<int16_t>(seed >> 16);
    }
    // SetValues replaces the one-frame content with all 20,000 values, as the size check after
    // conversion shows.
    TEditDocument doc(1, true);
    doc.SetValues(values);
    ASSERT_TRUE(ConvertMonoCommand(doc.State()));
    const auto mono = doc.Values();
    ASSERT_EQ(mono.size(), kFrames);
    for (size_t i = 0; i < kFrames; ++i) {
        // The sum of two int16 values is exact in double. std::nearbyint rounds halves to even in
        // the default rounding mode, and ClipSample then gives the reference value.
        const double mean = (values[2 * i] + values[2 * i + 1]) / 2.0;
        ASSERT_EQ(mono[i], ClipSample(static_cast<int32_t>(std::nearbyint(mean)))) << i;
    }
}

TEST(OperationContent, UndoOfConvertToMonoRestoresTheFocus) {
    TEditDocument doc(50, true);
    doc.State().HandleKey(TKey::Tab, {}); // both -> left
    ASSERT_EQ(doc.State().ChannelFocus(), kChannelLeft);
    ASSERT_TRUE(ConvertMonoCommand(doc.State()));
    // Converting to mono keeps left focus, and undo restores stereo without losing it.
    EXPECT_EQ(doc.State().ChannelFocus(), kChannelLeft);
    ASSERT_TRUE(doc.State().Undo());
    EXPECT_TRUE(doc.State().IsStereo());
    EXPECT_EQ(doc.State().ChannelFocus(), kChannelLeft);
}

// The new channel mode is in place before the document checks its cursor and selection
// against the converted store: counted as stereo, a mono store has half its frames.
TEST(OperationContent, ConversionsKeepCursorAndSelection) {
    TEditDocument doc(1000, true);
    doc.Select(100, 900);
    doc.State().SetCursor(800);
    ASSERT_TRUE(ConvertMonoCommand(doc.State()));
    // Conversion to mono keeps cursor 800 and selection end 900 even though counting a mono store
    // as stereo would have given it only 500 frames.
    EXPECT_EQ(doc.State().Cursor(), 800);
    EXPECT_EQ(doc.State().Selection().End, 900);
    ASSERT_TRUE(ConvertStereoCommand(doc.State()));
    EXPECT_EQ(doc.State().Cursor(), 800);
    EXPECT_EQ(doc.State().Selection().End, 900);
}

// The conversion table: clip layout against document layout, for each paste.
struct TPasteCase {
    const char* name;
    bool sourceStereo;
    uint8_t channel;
    // source and target are interleaved when their stereo flags are set. SetValues replaces each
    // fixture's one-frame content with them.
    std::vector<int16_t> source;
    bool targetStereo;
    std::vector<int16_t> target;
    int mode; // 1 insert, 2 mix, 3 overwrite
    std::vector<int16_t> expected;
};

class PasteConversion : public testing::TestWithParam<TPasteCase> {};

TEST_P(PasteConversion, FollowsTheTable) {
    const TPasteCase& c = GetParam();
    TEditDocument source(1, c.sourceStereo, "File1.wfc");
    source.SetValues(c.source);
    // Selects the whole source on the case's channel, so only that channel goes to the clip.
    source.Select(0, source.State().SampleCount(), c.channel);
    TEditDocument target(1, c.targetStereo, "File2.wfc");
    target.SetValues(c.target);
    // Copies into the target's clipboard, so every paste crosses from one document to the other.
    ASSERT_TRUE(CopyCommand(source.State(), target.Clipboard()));
    // With the cursor at frame 0, an insert goes before the target's content, while mix and
    // overwrite start on its first frame.
    target.State().SetCursor(0);
    const bool ran = c.mode == 1   ? PasteInsertCommand(target.State(), target.Clipboard())
                     : c.mode == 2 ? PasteMixCommand(target.State(), target.Clipboard())
                                   : PasteOverwriteCommand(target.State(), target.Clipboard());
    ASSERT_TRUE(ran);
    EXPECT_EQ(target.Values(), c.expected);
}

// Worked rows: {1000, −1001} averages to −0.5, which rounds to 0 and is inserted before 5. {3, 6}
// averages to 4.5 and overwrites with 4. Mixing −20000 into −20000 clips to −32767, not −32768. A
// right-channel clip {2, 4} fills both channels of a stereo target. The mixed stereo clip reaches
// 32767, which its mean of 30000 plus 100 alone would not.
INSTANTIATE_TEST_SUITE_P(
    Table, PasteConversion,
    testing::Values(
        TPasteCase{"StereoIntoMonoInsertMean", true, kChannelBoth, {1000, -1001}, false, {5}, 1, {0, 5}},
        TPasteCase{"StereoIntoMonoMixSum", true, kChannelBoth, {30000, 30000}, false, {100}, 2, {32767}},
        TPasteCase{"MonoMixClipsNegative", false, kChannelLeft, {-20000}, false, {-20000}, 2, {-32767}},
        TPasteCase{"StereoIntoMonoOverwriteMean", true, kChannelBoth, {3, 6}, false, {9, 9}, 3, {4, 9}},
        TPasteCase{"RightChannelIntoStereo", true, kChannelRight, {1, 2, 3, 4}, true, {9, 9}, 1, {2, 2, 4, 4, 9, 9}},
        TPasteCase{"RightChannelIntoMono", true, kChannelRight, {1, 2, 3, 4}, false, {9}, 1, {2, 4, 9}},
        TPasteCase{"MonoMixedIntoBothChannels", false, kChannelLeft, {10}, true, {1, 2}, 2, {11, 12}},
        TPasteCase{"StereoIntoStereoAsIs", true, kChannelBoth, {1, 2}, true, {9, 9}, 3, {1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OperationContent, PasteOverwritePastTheEndGrowsTheStore) {
    TEditDocument doc(1000, false);
    doc.Select(0, 500);
    ASSERT_TRUE(CopyCommand(doc.State(), doc.Clipboard()));
    doc.State().ClearSelection();
    const auto before = doc.Values();
    doc.State().SetCursor(900);
    ASSERT_TRUE(PasteOverwriteCommand(doc.State(), doc.Clipboard()));
    const auto after = doc.Values();
    // A 500-frame overwrite at frame 900 runs 400 frames past the old 1000-frame end, so the
    // result is 900 + 500 = 1400 frames.
    ASSERT_EQ(after.size(), 1400u);
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 500, after.begin() + 900));
    ASSERT_TRUE(doc.State().Undo());
    EXPECT_EQ(doc.Values(), before);
}

TEST(OperationContent, ClipboardOneChannelBecomesAMonoDocument) {
    TEditDocument doc(3000, true);
    const auto values = doc.Values();
    doc.Select(100, 2100, kChannelRight);
    ASSERT_TRUE(CopyCommand(doc.State(), doc.Clipboard()));
    // Both the clipboard and a drag of the right-channel selection produce a new mono document of
    // 2000 frames.
    const TNewDocument pasted = PasteToNew(doc.Clipboard(), doc.Dir() / "File2.wfc");
    const TNewDocument dragged = DragToNew(doc.State().GetData(), doc.State().Selection(), doc.Dir() / "File3.wfc");
    for (const TNewDocument* made : {&pasted, &dragged}) {
        EXPECT_EQ(made->Data.ChannelMode, 0);
        ASSERT_EQ(SampleCount(made->Data), 2000);
        // The new documents start with the right sample of frame 100 and end with that of frame
        // 2099, the last selected frame.
        EXPECT_EQ(made->Store->ReadSample16(0), values[2 * 100 + 1]);
        EXPECT_EQ(made->Store->ReadSample16(1999), values[2 * 2099 + 1]);
    }
}

TEST(OperationContent, CutRedoDoesNotRefillTheClipboard) {
    TEditDocument doc(3000, false);
    const auto values = doc.Values();
    doc.Select(100, 200);
    ASSERT_TRUE(CutCommand(doc.State(), doc.Clipboard()));
    ASSERT_TRUE(doc.State().Undo());
    doc.Select(1000, 1500);
    ASSERT_TRUE(CopyCommand(doc.State(), doc.Clipboard()));
    doc.State().ClearSelection();
    ASSERT_TRUE(doc.State().Redo());
    // The clipboard holds what was copied last, and redo removed the cut range again.
    EXPECT_EQ(std::filesystem::file_size(doc.Clipboard().Descriptor().FileName), 1000u);
    // 3000 frames minus the 100 cut frames.
    EXPECT_EQ(doc.State().SampleCount(), 2900);
}

TEST(OperationContent, PasteRedoReplaysItsOwnClip) {
    TEditDocument doc(3000, false);
    doc.Select(0, 100);
    ASSERT_TRUE(CopyCommand(doc.State(), doc.Clipboard()));
    doc.State().ClearSelection();
    doc.State().SetCursor(2000);
    ASSERT_TRUE(PasteInsertCommand(doc.State(), doc.Clipboard()));
    const auto after = doc.Values();
    ASSERT_TRUE(doc.State().Undo());
    doc.Select(500, 1500);
    ASSERT_TRUE(CopyCommand(doc.State(), doc.Clipboard()));
    ASSERT_TRUE(doc.State().Redo());
    // The clipboard now holds 1000 other frames, yet redo replays the 100-frame clip of the first
    // paste.
    EXPECT_EQ(doc.Values(), after);
}

TEST(OperationContent, SpeechRedoInsertsTheSamplesOfTheFirstRun) {
    TEditDocument doc(1000, true);
    const auto wave = doc.Dir() / "TTS.wav";
    WriteWave(wave, 301, 44100, 1000);
    doc.State().SetCursor(500);
    ASSERT_TRUE(InsertPCMfileCommand(doc.State(), wave));
    const auto after = doc.Values();
    // 301 frames are inserted into the stereo document, adding 602 values.
    EXPECT_EQ(after.size(), (1000u + 301u) * 2);
    ASSERT_TRUE(doc.State().Undo());
    // Another document's speech rewrites the shared file meanwhile.
    WriteWave(wave, 777, 22050, -5000);
    ASSERT_TRUE(doc.State().Redo());
    // Redo reproduces the first run's samples rather than rereading the rewritten file.
    EXPECT_EQ(doc.Values(), after);
}

TEST(OperationContent, MissingSpeechFileIsShownAndRecordsNothing) {
    TEditDocument doc(1000, true);
    ASSERT_FALSE(InsertPCMfileCommand(doc.State(), doc.Dir() / "TTS.wav"));
    // A count still at 1 means the failed insert added no step.
    EXPECT_EQ(doc.State().History().HistoryCount(), 1);
    ASSERT_EQ(doc.Watcher().messages.size(), 1u);
    // The only message names the missing file.
    EXPECT_NE(doc.Watcher().messages[0].find("TTS.wav"), std::string::npos);
}

} // namespace
} // namespace tq::test
