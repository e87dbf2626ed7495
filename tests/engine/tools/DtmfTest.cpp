#include "GeneratorFixture.h"
#include "engine/tools/GeneratorCommands.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace tq::test {
namespace {

constexpr int kRate = 8000;
constexpr int kTone = 1600;  // 0.2 s
constexpr int kBreak = 800;  // 0.1 s
constexpr int kPause = 1200; // 0.15 s
constexpr double kLows[] = {697, 770, 852, 941};
constexpr double kHighs[] = {1209, 1336, 1477, 1633};

TDtmfSettings Dial(const std::string& sequence) {
    return {sequence, 0.2f, 0.1f, 0.15f, 1.0f};
}

std::vector<int16_t> Dialled(TGeneratorDocument& doc, const std::string& sequence) {
    EXPECT_TRUE(DtmfCommand(doc.State(), Dial(sequence)));
    return doc.Values();
}

bool Silent(const std::vector<int16_t>& values, int64_t start, int64_t count) {
    return std::all_of(values.begin() + start, values.begin() + start + count,
                       [](int16_t v) { return v == 0; });
}

// The one low and one high tone of the standard pair stand out in the key's frames: each
// near the level of a half-scale sine, every other tone of the grid far below.
void ExpectKey(const std::vector<int16_t>& values, int64_t start, double low, double high,
               const std::string& key) {
    const std::vector<int16_t> frames(values.begin() + start, values.begin() + start + kTone);
    for (double frequency :
         {kLows[0], kLows[1], kLows[2], kLows[3], kHighs[0], kHighs[1], kHighs[2], kHighs[3]}) {
        const double power = GoertzelPower(frames, frequency, kRate) / (16383.5 * 16383.5);
        if (frequency == low || frequency == high)
            EXPECT_NEAR(power, 1.0, 0.05) << key << " at " << frequency;
        else
            EXPECT_LT(power, 0.01) << key << " at " << frequency;
    }
}

TEST(Dtmf, EveryKeySoundsItsStandardPair) {
    const std::string keys = "123A456B789C*0#D";
    for (size_t i = 0; i < keys.size(); ++i) {
        for (const char key : {keys[i], static_cast<char>(std::tolower(keys[i]))}) {
            TGeneratorDocument doc(0, false, kRate);
            const auto values = Dialled(doc, std::string(1, key));
            ASSERT_EQ(values.size(), static_cast<size_t>(kTone));
            ExpectKey(values, 0, kLows[i / 4], kHighs[i % 4], std::string(1, key));
        }
    }
}

// Tone, break, pause, break, tone: no break after the last key.
TEST(Dtmf, BreaksSeparateCharactersAndACommaPauses) {
    TGeneratorDocument doc(0, false, kRate);
    const auto twoKeys = Dialled(doc, "12");
    ASSERT_EQ(twoKeys.size(), static_cast<size_t>(2 * kTone + kBreak));
    EXPECT_TRUE(Silent(twoKeys, kTone, kBreak));
    ExpectKey(twoKeys, kTone + kBreak, 697, 1336, "2");

    TGeneratorDocument paused(0, false, kRate);
    const auto withPause = Dialled(paused, "1,2");
    ASSERT_EQ(withPause.size(), static_cast<size_t>(2 * kTone + 2 * kBreak + kPause));
    EXPECT_TRUE(Silent(withPause, kTone, 2 * kBreak + kPause));
    ExpectKey(withPause, kTone + 2 * kBreak + kPause, 697, 1336, "2");
}

// A character that is no key is a key's length of silence: the keys after it keep their
// places and the block does not end in silence.
TEST(Dtmf, UnknownCharacterIsSilenceOfAKeysLength) {
    TGeneratorDocument doc(0, false, kRate);
    const auto values = Dialled(doc, "1x2");
    ASSERT_EQ(values.size(), static_cast<size_t>(3 * kTone + 2 * kBreak));
    EXPECT_TRUE(Silent(values, kTone, kTone + 2 * kBreak));
    ExpectKey(values, 2 * kTone + 2 * kBreak, 697, 1336, "2");
}

// A dialled sequence is the same block again on redo, and undo removes exactly it.
TEST(Dtmf, UndoAndRedoGiveTheSameBlock) {
    TGeneratorDocument doc(300, true, kRate);
    doc.State().SetCursor(100);
    const auto before = doc.Values();
    ASSERT_TRUE(DtmfCommand(doc.State(), Dial("9#")));
    const auto after = doc.Values();
    ASSERT_TRUE(doc.State().Undo());
    EXPECT_EQ(doc.Values(), before);
    ASSERT_TRUE(doc.State().Redo());
    EXPECT_EQ(doc.Values(), after);
}

} // namespace
} // namespace tq::test
