#include "engine/audio/OutputTimeline.h"

#include <gtest/gtest.h>

namespace tq {
namespace {

// 1000 frames a second, so a block of 50 frames lasts 0.05 s.
constexpr int kRate = 1000;

TEST(OutputTimeline, FindsTheFrameHeardThroughPlayPauseJumpAndTheSilentTail) {
    TOutputTimeline timeline;
    timeline.Reset(100, kRate);
    EXPECT_EQ(timeline.FrameAt(5.0), 100) << "nothing handed to the output yet";
    // The first notes come before the output runs and claim the blocks are heard at
    // once; the later ones know the output started at 10.0 and place them all again.
    timeline.Add(9.0, 100, 50, 50);
    timeline.Add(9.05, 150, 50, 50);
    timeline.Add(10.1, 200, 50, 50);
    timeline.Add(10.15, 250, 0, 50);  // paused
    timeline.Add(10.2, 250, 0, 50);   // still paused
    timeline.Add(10.25, 900, 20, 50); // resumed after a jump; the range ends at 920
    timeline.Add(10.3, 920, 0, 50);   // silence while the rest is heard
    struct TCase {
        double time;
        int64_t frame;
    };
    for (const TCase c : {TCase{9.5, 100}, TCase{10.0, 100}, TCase{10.0301, 130}, TCase{10.0701, 170},
                          TCase{10.1201, 220}, TCase{10.17, 250}, TCase{10.2401, 250}, TCase{10.2601, 910},
                          TCase{10.2801, 920}, TCase{10.5, 920}, TCase{99.0, 920}})
        EXPECT_EQ(timeline.FrameAt(c.time), c.frame) << "at " << c.time;
}

TEST(OutputTimeline, KeepsFindingFramesAfterManyBlocks) {
    TOutputTimeline timeline;
    timeline.Reset(0, kRate);
    constexpr int64_t kBlocks = 5000;
    for (int64_t i = 0; i < kBlocks; ++i)
        timeline.Add(1.0 + 0.05 * static_cast<double>(i), 50 * i, 50, 50);
    // The last blocks, as a player asks while it plays.
    for (const int64_t frame : {50 * kBlocks - 1000, 50 * kBlocks - 11, 50 * kBlocks})
        EXPECT_EQ(timeline.FrameAt(1.0 + static_cast<double>(frame) / kRate + 0.0001), frame);
    timeline.Reset(7, kRate);
    EXPECT_EQ(timeline.FrameAt(1e6), 7) << "a new range starts afresh";
}

} // namespace
} // namespace tq
