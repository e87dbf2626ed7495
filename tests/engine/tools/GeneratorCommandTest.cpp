/*
 * Checks the field ranges behind the generator dialogs, and how ToneCommand refuses bad settings
 * and undoes good ones. A TFieldRange's Check parses text and returns a value clamped to the
 * range. When the text is out of range or not a number, it also returns the range's message.
 * ToneCommand refuses bad settings with one message to the document's watcher and leaves the
 * samples and history unchanged. Each accepted tone is undone and redone as a single block.
 */
#include "GeneratorFixture.h"
#include "engine/tools/GeneratorCommands.h"
#include "engine/tools/GeneratorRanges.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace tq::test {
namespace {

// One Check case: the text to parse, the value expected after clamping, and whether the text
// counted as in range.
struct TRangeCase {
    const char* name;
    TFieldRange range;
    std::string text;
    double value;
    bool inRange;
};

std::vector<TRangeCase> RangeCases() {
    const std::string frequency = "Allowable values Frequency (0.01-11025) Hz";
    // Empty text, text with trailing junk and NaN all give the lower bound, while spaces around a
    // number are accepted.
    return {
        {"FrequencyZero", ToneFrequencyRange(44100), "0", 0.01, false},
        {"FrequencyAboveHalfTheRate", ToneFrequencyRange(44100), "30000", 11025, false},
        {"FrequencyAtTheBound", ToneFrequencyRange(44100), "11025", 11025, true},
        {"FrequencyNoNumber", ToneFrequencyRange(44100), "12a", 0.01, false},
        {"FrequencyEmpty", ToneFrequencyRange(44100), "", 0.01, false},
        {"FrequencyNaN", ToneFrequencyRange(44100), "nan", 0.01, false},
        {"DurationZero", DurationRange(), "0", 0.005, false},
        {"DurationLong", DurationRange(), "601", 600, false},
        {"DurationSpaced", DurationRange(), " 2.5 ", 2.5, true},
        {"DtmfShort", DtmfLengthRange(), "0.05", 0.1, false},
        {"DtmfLong", DtmfLengthRange(), "3", 2, false},
    };
}

// An empty fixture whose GetParam hands each TRangeCase to the test below.
class FieldRange : public testing::TestWithParam<TRangeCase> {};

// A value outside the range becomes the bound and brings the range's message.
TEST_P(FieldRange, PutsTheBoundAndNamesTheRange) {
    const TRangeCase& c = GetParam();
    const TRangeResult result = c.range.Check(c.text);
    EXPECT_DOUBLE_EQ(result.Value, c.value);
    EXPECT_EQ(result.InRange(), c.inRange);
    EXPECT_EQ(result.Message, c.inRange ? "" : c.range.Message);
}

// The lambda names each instance after its case, so a failure reads as
// Fields/FieldRange.FrequencyZero and the like.
INSTANTIATE_TEST_SUITE_P(Fields, FieldRange, testing::ValuesIn(RangeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FieldRange, MessagesNameTheDocumentsRange) {
    // The upper frequency bound is a quarter of the rate: 44100 gives 11025, 8000 gives 2000, and
    // 22050 gives 5512 with the half dropped.
    EXPECT_EQ(ToneFrequencyRange(8000).Message, "Allowable values Frequency (0.01-2000) Hz");
    EXPECT_EQ(ToneFrequencyLabel(22050), "Frequency (0.01-5512) Hz");
    EXPECT_EQ(DurationRange().Message, "Allowable values 0.005-600");
    EXPECT_EQ(DtmfLengthRange().Message, "Allowable values 0.1 - 2");
}

struct TRefusalCase {
    const char* name;
    TToneSettings tone;
    const char* message;
};

// Values no dialog lets through reach the generator from elsewhere (the command line, a
// future caller): each is refused with a message, and the document stays as it was.
TEST(GeneratorCommand, RefusesWhatNoStoreOrToneCanTake) {
    // The square at 30000 Hz and the saw at 44100 Hz fail the same frequency range as 0 Hz. A
    // duration of 1e9 can be counted but does not fit on disk, while 1e30 and infinity give no
    // usable count at all.
    const std::vector<TRefusalCase> cases = {
        {"frequency 0", {0, 0, 1, 1}, "Allowable values Frequency (0.01-11025) Hz"},
        {"square above half the rate", {2, 30000, 1, 1}, "Allowable values Frequency (0.01-11025) Hz"},
        {"saw of a one-frame period", {3, 44100, 1, 1}, "Allowable values Frequency (0.01-11025) Hz"},
        {"more than the disk holds", {0, 1000, 1e9f, 1}, "does not fit"},
        {"no count at all", {0, 1000, 1e30f, 1}, "longer than a document can hold"},
        {"infinite", {0, 1000, INFINITY, 1}, "longer than a document can hold"},
    };
    for (const TRefusalCase& c : cases) {
        TGeneratorDocument doc(100, true);
        const auto before = doc.Values();
        EXPECT_FALSE(ToneCommand(doc.State(), c.tone)) << c.name;
        EXPECT_EQ(doc.Values(), before) << c.name;
        // The history count stays at 1, so a refused command adds no entry.
        EXPECT_EQ(doc.State().History().HistoryCount(), 1) << c.name;
        ASSERT_EQ(doc.Watcher().messages.size(), 1u) << c.name;
        EXPECT_NE(doc.Watcher().messages[0].find(c.message), std::string::npos) << doc.Watcher().messages[0];
    }
}

// Each kind's undo removes exactly its block; a tone's redo inserts the same block.
TEST(GeneratorCommand, UndoAndRedoOfEveryToneKind) {
    // Every tone kind is covered, from 0 up to kToneKinds − 1.
    for (int kind = 0; kind < kToneKinds; ++kind) {
        TGeneratorDocument doc(500, false);
        doc.State().SetCursor(200);
        const auto before = doc.Values();
        ASSERT_TRUE(ToneCommand(doc.State(), {kind, 440, 0.25f, 0.8f}));
        const auto after = doc.Values();
        // At the default rate of 44100, 0.25 s is 11025 frames, and the document grows by exactly
        // that, so the tone is inserted at frame 200 rather than written over existing frames.
        EXPECT_EQ(after.size(), before.size() + 11025) << kind;
        ASSERT_TRUE(doc.State().Undo());
        EXPECT_EQ(doc.Values(), before) << kind;
        ASSERT_TRUE(doc.State().Redo());
        EXPECT_EQ(doc.Values(), after) << kind;
    }
}

} // namespace
} // namespace tq::test
