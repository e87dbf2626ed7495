/*
 * Deletes 1000 frames from a 2.5 GiB sparse stereo store and undoes the delete, reading samples
 * beyond the 2 GiB mark to check that each edit lands on the intended frames.
 */
#include "EditFixture.h"
#include "support/SparseDocument.h"

#include "engine/edit/EditCommands.h"

#include <gtest/gtest.h>

namespace tq::test {
namespace {

// A sparse store of 2.5 GiB: offsets past 2 GiB need 64-bit frame indices everywhere.
TEST(LargeStore, EditsPastTwoGibibytesHitTheirFrames) {
    // 5 × 2^30 bytes divided by 4 bytes per stereo frame gives 1,342,177,280 frames.
    TSparseDocument document((int64_t{5} << 30) / 4); // stereo, 2.5 GiB
    auto& store = document.Store;
    auto& state = document.State;
    const auto& tail = document.Tail;
    const int64_t kFrames = document.Frames;
    const int64_t kStart = document.TailStart;
    ASSERT_TRUE(DeleteCommand(state));
    // The fixture's deletion starts at kStart + 1000 and is 1000 frames long. Frame kStart + 999
    // keeps its value, and kStart + 1000 now holds what was tail frame 2000, whose left sample is
    // at tail index 4000.
    EXPECT_EQ(store->Size(), (kFrames - 1000) * 4);
    EXPECT_EQ(LeftOf(store->ReadSample32(kStart + 999)), tail[2 * 999]);
    EXPECT_EQ(LeftOf(store->ReadSample32(kStart + 1000)), tail[2 * 2000]);
    ASSERT_TRUE(state.Undo());
    EXPECT_EQ(store->Size(), kFrames * 4);
    EXPECT_EQ(RightOf(store->ReadSample32(kStart + 1500)), tail[2 * 1500 + 1]);
    EXPECT_EQ(state.Selection().Start, kStart + 1000);
}

} // namespace
} // namespace tq::test
