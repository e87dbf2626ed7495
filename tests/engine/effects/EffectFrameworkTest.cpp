/*
 * Tests the effect framework as a whole. It covers the kind table's names and ranges, creation's
 * checks on positions, undo and redo for every kind, channel and range handling, preview blocks,
 * the progress threshold, and rate-dependent parameters. A counting effect makes the block walk
 * visible: each output minus its input gives the value's position in the processed stream since
 * the last clear. So restarts, skipped values or extra channels show up as wrong offsets.
 */
#include "EffectFixture.h"
#include "engine/effects/EffectPreview.h"

#include <gtest/gtest.h>
#include <set>

namespace tq::test {
namespace {

constexpr int64_t kBlock = TEffectPreview::kEffectBlockFrames;

// Adds a count that grows with every value it sees: its output depends on everything it
// processed since its running state was last cleared.
class TCountingEffect final : public TEffectPreview {
public:
    explicit TCountingEffect(const TDocumentState& document) : TEffectPreview(document, "Counting") {}
    const char* ClassName() const override { return "TCounting"; }

protected:
    // Walks the interleaved samples in order, adding the running count to each sample. With one
    // channel, the k-th frame since the last clear gets +k. The count carries over between blocks.
    void ProcessBlock(int16_t* samples, int64_t frames, int channels) override {
        for (int64_t i = 0; i < frames * channels; ++i)
            samples[i] = static_cast<int16_t>(samples[i] + count_++);
    }
    // Once cleared, the next processed value gets +0.
    void ClearRunningState() override { count_ = 0; }

private:
    int count_ = 0;
};

// Positions that change the samples: each parameter's maximum.
std::vector<int> MaximumPositions(const TEffectKind& kind) {
    std::vector<int> positions;
    for (const auto& parameter : kind.Parameters)
        positions.push_back(parameter.Maximum);
    return positions;
}

TEST(EffectKinds, CliNamesAreUniqueLowerCaseAndDefaultsLieInTheirRanges) {
    std::set<std::string> names;
    for (const auto& kind : EffectKinds()) {
        const std::string name = kind.CliName;
        // insert returns false in second when the name is already in the set.
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos) << name;
        for (const auto& parameter : kind.Parameters) {
            EXPECT_LE(parameter.Minimum, parameter.Default) << name << " " << parameter.Key;
            EXPECT_LE(parameter.Default, parameter.Maximum) << name << " " << parameter.Key;
            EXPECT_GE(parameter.Divisor, 1) << name << " " << parameter.Key;
        }
    }
}

TEST(EffectKinds, CreationRefusesPositionsOutsideTheRangeOrOfTheWrongCount) {
    TEffectDocument document(100, false);
    const TEffectKind& volume = *FindEffectKind("volume");
    EXPECT_THROW(CreateEffect(volume, document.State(), document.Dsp(), {401}), std::invalid_argument);
    // The count is right, so 4 is refused for lying outside the parameter's range. 401 is one past
    // the maximum of 400 that the parameter test expects.
    EXPECT_THROW(CreateEffect(volume, document.State(), document.Dsp(), {4}), std::invalid_argument);
    EXPECT_THROW(CreateEffect(volume, document.State(), document.Dsp(), {}), std::invalid_argument);
    EXPECT_EQ(FindEffectKind("nosuch"), nullptr);
}

// Every effect of the list, on mono and stereo, a selection and the whole document: undo
// and redo give back exactly the bytes before and after.
TEST(EffectHistory, ExecuteUndoRedoUndoIsByteIdenticalForEveryKind) {
    for (const auto& kind : EffectKinds()) {
        for (const bool stereo : {false, true}) {
            for (const bool selected : {false, true}) {
                SCOPED_TRACE(std::string(kind.CliName) + (stereo ? " stereo" : " mono") +
                             (selected ? " selection" : " whole"));
                // Three whole blocks plus 77 frames, so the walk ends on a partial block.
                TEffectDocument document(3 * kBlock + 77, stereo);
                // Kinds that refuse this document are skipped.
                if (!kind.Refusal(document.State()).empty())
                    continue;
                if (selected)
                    document.Select(1000, 2 * kBlock + 5);
                const auto original = document.Bytes();
                ASSERT_TRUE(document.Run(kind.CliName, MaximumPositions(kind)));
                const auto changed = document.Bytes();
                // The low-pass at its highest cut-off passes every frequency, the echo's
                // longest delay (a second) and the dynamic amplification's longest release
                // (ten) outlast the document, and Sound 3D changes only stereo blocks.
                const std::string name = kind.CliName;
                if (name != "lowpass" && name != "echo" && name != "dynamicamplify" &&
                    (name != "sound3d" || stereo)) {
                    EXPECT_NE(changed, original);
                }
                ASSERT_TRUE(document.State().Undo());
                EXPECT_EQ(document.Bytes(), original);
                ASSERT_TRUE(document.State().Redo());
                EXPECT_EQ(document.Bytes(), changed);
                ASSERT_TRUE(document.State().Undo());
                EXPECT_EQ(document.Bytes(), original);
            }
        }
    }
}

TEST(EffectRange, OneChannelOfAStereoDocumentLeavesTheOtherAlone) {
    for (const uint8_t channel : {kChannelLeft, kChannelRight}) {
        TEffectDocument document(kBlock + 10, true);
        document.Select(5, kBlock + 7, channel);
        const auto before = document.Values();
        ASSERT_TRUE(document.Run("invert", {}));
        const auto after = document.Values();
        for (size_t frame = 0; frame < before.size() / 2; ++frame) {
            const bool inside = frame >= 5 && frame < kBlock + 7;
            for (size_t c = 0; c < 2; ++c) {
                const int16_t old = before[frame * 2 + c];
                // Compares the interleave index c with the channel constant, so this relies on
                // left and right being positions 0 and 1.
                const int16_t expected = inside && c == channel ? static_cast<int16_t>(-old) : old;
                ASSERT_EQ(after[frame * 2 + c], expected) << "frame " << frame << " channel " << c;
            }
        }
        ASSERT_TRUE(document.State().Undo());
        EXPECT_EQ(document.Values(), before);
        // Undo also restores the selection's channel.
        EXPECT_EQ(document.State().Selection().Channel, channel);
    }
}

// The counting effect sees the chosen channel alone: its count runs over that channel's
// values only, one per frame.
TEST(EffectRange, APreviewEffectReceivesTheChosenChannelAsMono) {
    TEffectDocument document(3 * kBlock + 3, true);
    document.Select(0, 3 * kBlock + 3, kChannelRight);
    const auto before = document.Values();
    ASSERT_TRUE(RunEffect(document.State(), std::make_unique<TCountingEffect>(document.State())));
    const auto after = document.Values();
    for (size_t frame = 0; frame < before.size() / 2; ++frame) {
        ASSERT_EQ(after[frame * 2], before[frame * 2]);
        // The count grows by one per frame, not two. For example, frame 3's right value gains 3,
        // and no left value changes.
        ASSERT_EQ(after[frame * 2 + 1],
                  static_cast<int16_t>(before[frame * 2 + 1] + static_cast<int>(frame)));
    }
}

// Ranges that end at the store's end, of whole and partial blocks, and no selection.
TEST(EffectRange, RangesAtTheDocumentEndAreProcessedToTheLastFrame) {
    struct Case {
        int64_t frames;
        int64_t start; // -1: nothing selected
    };
    for (const Case c : {Case{kBlock, 0}, Case{kBlock + 1, 0}, Case{2 * kBlock + 300, 400}, Case{5000, -1}}) {
        SCOPED_TRACE(c.frames);
        TEffectDocument document(c.frames, false);
        if (c.start >= 0)
            document.Select(c.start, c.frames);
        const auto before = document.Values();
        ASSERT_TRUE(RunEffect(document.State(), std::make_unique<TCountingEffect>(document.State())));
        const auto after = document.Values();
        // Start −1, meaning no selection, maps to frame 0, so the whole document is processed.
        const int64_t start = std::max<int64_t>(c.start, 0);
        for (int64_t i = 0; i < c.frames; ++i) {
            const auto index = static_cast<size_t>(i);
            const int16_t expected =
                i < start ? before[index] : static_cast<int16_t>(before[index] + (i - start));
            ASSERT_EQ(after[index], expected) << i;
        }
    }
}

// Apply after a preview gives the bytes of an Apply without one: the running state of
// the preview is gone.
TEST(EffectPreview, ApplyAfterAPreviewStartsFromClearedState) {
    TEffectDocument plain(2 * kBlock + 50, false);
    ASSERT_TRUE(RunEffect(plain.State(), std::make_unique<TCountingEffect>(plain.State())));

    TEffectDocument previewed(2 * kBlock + 50, false);
    auto effect = std::make_unique<TCountingEffect>(previewed.State());
    std::vector<int16_t> block;
    effect->BeginPreview();
    // The preview has advanced the count by a block, which the Apply must not inherit.
    ASSERT_TRUE(effect->NextPreviewBlock(block));
    ASSERT_TRUE(RunEffect(previewed.State(), std::move(effect)));
    EXPECT_EQ(previewed.Values(), plain.Values());
}

TEST(EffectPreview, PlaysWholeBlocksThatEndWithinTheRangeAndNeverWritesTheStore) {
    struct Case {
        int64_t storeFrames;
        int64_t start;
        int64_t end;
        int blocks;
    };
    const Case cases[] = {
        {3 * kBlock, 0, 100, 1},              // a short selection plays one whole block
        {3 * kBlock, 10, 10 + 2 * kBlock, 2}, // a block ending at the range end plays
        {3 * kBlock, 10, 9 + 2 * kBlock, 1},  // one that would reach past it does not
    };
    for (const Case& c : cases) {
        TEffectDocument document(c.storeFrames, false);
        document.Select(c.start, c.end);
        const auto before = document.Values();
        TCountingEffect effect(document.State());
        std::vector<int16_t> block;
        for (int round = 0; round < 2; ++round) {
            effect.BeginPreview();
            int blocks = 0;
            while (effect.NextPreviewBlock(block)) {
                ASSERT_EQ(block.size(), static_cast<size_t>(kBlock));
                // Preview block n starts n blocks after the range start, and its count continues
                // from the previous block.
                const int64_t first = c.start + blocks * kBlock;
                for (int64_t i = 0; i < kBlock; ++i)
                    ASSERT_EQ(
                        block[static_cast<size_t>(i)],
                        static_cast<int16_t>(before[static_cast<size_t>(first + i)] + blocks * kBlock + i));
                // The second round expects the same values, so BeginPreview restarts the count.
                ++blocks;
            }
            EXPECT_EQ(blocks, c.blocks) << c.start << ".." << c.end;
        }
        // Previewing reads blocks but leaves the store's values untouched.
        EXPECT_EQ(document.Values(), before);
    }
}

TEST(EffectPreview, WhatLiesPastTheStoreEndPlaysAsSilence) {
    TEffectDocument document(5000, true);
    document.Select(4000, 5000);
    const auto values = document.Values();
    auto effect = document.Create("volume", {100});
    auto& preview = dynamic_cast<TPreviewSource&>(*effect);
    EXPECT_EQ(preview.PreviewChannels(), 2);
    EXPECT_EQ(preview.PreviewSampleRate(), 44100);
    // Prefilling with 12345 shows that the zeros past the end are written by the preview.
    std::vector<int16_t> block(2 * kBlock, 12345);
    preview.BeginPreview();
    ASSERT_TRUE(preview.NextPreviewBlock(block));
    ASSERT_EQ(block.size(), static_cast<size_t>(2 * kBlock));
    for (size_t i = 0; i < 2000; ++i)
        ASSERT_EQ(block[i], values[8000 + i]) << i;
    for (size_t i = 2000; i < block.size(); ++i)
        ASSERT_EQ(block[i], 0) << i;
    // A second block would start past the selection end, so the preview stops.
    EXPECT_FALSE(preview.NextPreviewBlock(block));
}

// Records the maximum passed on the last step and counts how many steps were reported.
struct TCountingSink : TProgressSink {
    int64_t total = -1;
    int steps = 0;
    void Step(int64_t, int64_t max) override {
        total = max;
        ++steps;
    }
};

TEST(EffectProgress, TheBarShowsFromAMebiframeOnWithOneStepPerBlock) {
    for (const auto& [frames, shown] :
         {std::pair{int64_t{1048575}, false}, std::pair{int64_t{1048576}, true}}) {
        TEffectDocument document(frames, false);
        TCountingSink sink;
        document.State().SetProgress(&sink);
        ASSERT_TRUE(document.Run("volume", {50}));
        EXPECT_EQ(sink.steps > 0, shown) << frames;
        if (shown) {
            // The reported maximum is 128 steps for 2^20 frames.
            EXPECT_EQ(sink.total, 128);
        }
    }
}

TEST(EffectParameters, CutOffsAndNewRatesFollowTheDocumentsRate) {
    const struct {
        const char* Effect;
        int32_t Rate;
        int Maximum, Default, Reset;
    } cases[] = {
        {"lowpass", 44100, 22050, 4000, 22050}, {"lowpass", 6000, 3000, 3000, 3000},
        {"highpass", 44100, 22050, 0, 0},       {"lowpass", 1, 0, 0, 0},
        {"resample", 48000, 96000, 48000, 44100}, {"resample", 1000, 96000, 8000, 44100},
        {"volume", 1000, 400, 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Effect) + " at " + std::to_string(c.Rate));
        const TEffectKind* kind = FindEffectKind(c.Effect);
        ASSERT_NE(kind, nullptr);
        const TEffectParameter parameter = ParametersFor(*kind, c.Rate).at(0);
        EXPECT_EQ(parameter.Maximum, c.Maximum);
        EXPECT_EQ(parameter.Default, c.Default);
        EXPECT_EQ(parameter.Reset, c.Reset);
    }
}

} // namespace
} // namespace tq::test
