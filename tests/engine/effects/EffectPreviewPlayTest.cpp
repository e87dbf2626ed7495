/*
 * Plays a volume effect's preview through the preview player into a recorded monitor and checks
 * which counted frames are heard. A fixed position either passes the whole selection or silences
 * it. A position moved during play reaches the output on a block border, within two blocks plus
 * what the output holds. Each test builds the document, creates the effect and starts the player.
 * It then pumps the owner until the player is done and finishes the recording before reading it.
 */
#include "EffectFixture.h"
#include "engine/audio/PreviewPlayer.h"
#include "engine/effects/EffectPreview.h"

#include "../audio/PreviewOwner.h"
#include "../audio/SinkRecording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <numeric>

namespace tq::test {
namespace {

using namespace std::chrono_literals;

constexpr int64_t kBlock = TEffectPreview::kEffectBlockFrames;
constexpr int64_t kStart = 10000;
// The selection spans exactly four preview blocks, so a change can only land on one of the block
// borders inside it.
constexpr int64_t kEnd = kStart + 4 * kBlock;
constexpr uint16_t kLatencyMs = 100;

// A stereo document of the counting signal with a selection of four whole blocks.
class TCountingDocument : public TEffectDocument {
public:
    // The document runs 5000 frames past the selection, so frames after kEnd exist and must stay
    // unheard.
    TCountingDocument() : TEffectDocument(kEnd + 5000, true) {
        std::vector<int16_t> values(static_cast<size_t>(kEnd + 5000) * 2);
        for (size_t i = 0; i < values.size() / 2; ++i)
            CountingFrame(static_cast<int64_t>(i), &values[i * 2]);
        SetValues(values);
        Select(kStart, kEnd);
    }
};

std::vector<int64_t> Frames(int64_t from, int64_t to) {
    std::vector<int64_t> frames(static_cast<size_t>(to - from));
    std::iota(frames.begin(), frames.end(), from);
    return frames;
}

using EffectPreviewPlay = TSinkTest;

TEST_F(EffectPreviewPlay, TheMonitorCarriesTheProcessedSelection) {
    struct TCase {
        int percent;
        int64_t heardTo; // the selection is heard up to here, silence after
    };
    // At 100 % every selected frame is heard, so the heard frames run kStart..kEnd. At 0 % none is
    // heard, so the expected range kStart..kStart is empty.
    for (const TCase c : {TCase{100, kEnd}, TCase{0, kStart}}) {
        SCOPED_TRACE("volume " + std::to_string(c.percent) + " %");
        TCountingDocument document;
        auto effect = document.Create("volume", {100});
        effect->SetPositions({c.percent}); // the dialog stops at 5 %; the effect takes any
        TPreviewPlayer player;
        TOwner owner(player);
        TMonitorRecording recording(Monitor(), dir_ / "monitor.raw");
        player.Start(dynamic_cast<TEffectPreview&>(*effect), -1, kLatencyMs);
        ASSERT_TRUE(owner.PumpUntilDone(10s));
        const auto heard = CountedFrames(recording.Finish());
        EXPECT_TRUE(heard == Frames(kStart, c.heardTo)) << Describe(heard);
    }
}

TEST_F(EffectPreviewPlay, AVolumeMovedDuringPlayIsHeardWithinTwoBlocks) {
    TCountingDocument document;
    auto effect = document.Create("volume", {100});
    TPreviewPlayer player;
    TOwner owner(player);
    TMonitorRecording recording(Monitor(), dir_ / "monitor.raw");
    player.Start(dynamic_cast<TEffectPreview&>(*effect), -1, kLatencyMs);
    // Waits until more than one and a half blocks have played, so the change falls inside the
    // second block rather than on a border.
    ASSERT_TRUE(owner.PumpUntil([&] { return player.Position() > kBlock + kBlock / 2; }, 5s));
    const int64_t heardAtChange = kStart + player.Position();
    effect->SetPositions({0}); // as the dialog's track bar does, down to silence
    ASSERT_TRUE(owner.PumpUntilDone(10s));

    const auto heard = CountedFrames(recording.Finish());
    ASSERT_FALSE(heard.empty());
    const int64_t silentFrom = heard.back() + 1;
    EXPECT_TRUE(heard == Frames(kStart, silentFrom)) << Describe(heard);
    EXPECT_EQ((silentFrom - kStart) % kBlock, 0) << "the change starts on a block";
    // Two latency spans of audio at the sink rate: with kLatencyMs at 100, that is a fifth of
    // kSinkRate frames.
    constexpr int64_t kOutputHolds = 2 * kSinkRate * kLatencyMs / 1000;
    EXPECT_LE(silentFrom - heardAtChange, 2 * kBlock + kOutputHolds) << "moved at frame " << heardAtChange;
}

} // namespace
} // namespace tq::test
