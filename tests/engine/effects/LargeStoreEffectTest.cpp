/*
 * Runs volume and invert over a range lying beyond 2 GiB in a sparse stereo store. It checks that
 * frames just inside the range change, frames just outside keep their tail values, and undo
 * restores them.
 */
#include "EffectFixture.h"
#include "support/SparseDocument.h"

#include <gtest/gtest.h>

namespace tq::test {
namespace {

// A sparse stereo store of 2.5 GiB: a range past 2 GiB needs 64-bit frame offsets in
// the range, the files and the preview.
TEST(LargeStoreEffects, ARangePastTwoGibibytesIsProcessedWhereItLies) {
    // Half of 5 GiB in 4-byte stereo frames: 671088640 frames, or 2.5 GiB.
    TSparseDocument document((int64_t{5} << 30) / 4 / 2);
    ASSERT_GT(document.TailStart * 4, int64_t{1} << 31);
    auto& store = document.Store;
    auto& state = document.State;
    const auto& tail = document.Tail;
    const int64_t kStart = document.TailStart;
    Tdsp dsp;

    auto read = [&](int64_t frame) {
        std::array<int16_t, 2> values{};
        store->Seek(frame * 4, TSeekOrigin::Begin);
        store->ReadBuffer(values.data(), 4);
        return values;
    };
    for (const char* effect : {"volume", "invert"}) {
        SCOPED_TRACE(effect);
        const TEffectKind& kind = *FindEffectKind(effect);
        const std::vector<int> positions =
            kind.Parameters.empty() ? std::vector<int>{} : std::vector<int>{50};
        ASSERT_TRUE(RunEffect(state, CreateEffect(kind, state, dsp, positions)));
        const auto expected = [&](size_t i) {
            return kind.Parameters.empty() ? static_cast<int16_t>(-tail[i])
                                           : static_cast<int16_t>(RoundHalfEven(tail[i] / 2.0));
        };
        // The checks straddle frames 1000 and 2000 past the tail start, where the effect's range
        // begins and ends.
        EXPECT_EQ(read(kStart + 999)[0], tail[2 * 999]);
        EXPECT_EQ(read(kStart + 1000)[0], expected(2 * 1000));
        EXPECT_EQ(read(kStart + 1999)[1], expected(2 * 1999 + 1));
        EXPECT_EQ(read(kStart + 2000)[1], tail[2 * 2000 + 1]);
        // Undo runs before the next kind, so each effect starts from the untouched tail.
        ASSERT_TRUE(state.Undo());
        EXPECT_EQ(read(kStart + 1500)[0], tail[2 * 1500]);
    }
}

} // namespace
} // namespace tq::test
