/*
 * Checks the trace log file. Opening it replaces any earlier file, and each line is flushed at
 * once. Two switches guard the Trace and StrictTrace shorthands. ShowTail reads back a fixed
 * 20-entry tail, newest first. The last test checks that capture suspensions nest, and that only
 * reports made while none is alive are counted.
 */
#include "engine/diagnostics/Capture.h"
#include "engine/diagnostics/Trace.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace tq;

TEST(Trace, FileIsCreatedAnewAndLinesAreFlushed) {
    test::TTempDir dir;
    // This leftover line must be gone once Open has run.
    test::WriteAll(dir / "Tonequill.log", "old run\n");
    TTrace trace;
    trace.Open(dir.Path());
    trace.Trace("TfmAudio.FormCreate");
    trace.Trace(""); // empty texts write nothing
    // Read while the trace is still open; the size check shows that neither the old run nor the
    // empty text left any bytes.
    EXPECT_EQ(std::string(test::ReadAll(dir / "Tonequill.log").data(), 20), "TfmAudio.FormCreate\n");
    EXPECT_EQ(test::ReadAll(dir / "Tonequill.log").size(), 20u);
}

TEST(Trace, SwitchesGuardTheShorthands) {
    test::TTempDir dir;
    Tracer().Open(dir.Path());
    // The first switch gates Trace; StrictTrace is dropped while the second is off, as "strict
    // off" under (true, false) shows.
    Tracer().SetSwitches(false, true);
    tq::Trace("off");
    Tracer().SetSwitches(true, false);
    tq::Trace("on");
    StrictTrace("strict off");
    Tracer().SetSwitches(true, true);
    StrictTrace("strict on");
    Tracer().Close();
    const auto text = test::ReadAll(dir / "Tonequill.log");
    EXPECT_EQ(std::string(text.begin(), text.end()), "on\nstrict on\n");
    // Tracer() is shared, so its switches are reset for later tests.
    Tracer().SetSwitches(false, false);
}

TEST(Trace, ShowTailListsNewestFirstThenEmptyLines) {
    test::TTempDir dir;
    TTrace trace;
    trace.Open(dir.Path());
    for (int i = 1; i <= 3; ++i)
        trace.WriteLine("entry " + std::to_string(i));
    const auto tail = trace.ShowTail();
    // Always 20 entries, padded with empty strings when the file is shorter.
    ASSERT_EQ(tail.size(), 20u);
    // The walk starts behind the last line feed, so the first line is the empty text after it.
    EXPECT_EQ(tail[0], "");
    EXPECT_EQ(tail[1], "entry 3");
    EXPECT_EQ(tail[2], "entry 2");
    EXPECT_EQ(tail[3], "entry 1");
    for (size_t i = 4; i < tail.size(); ++i)
        EXPECT_EQ(tail[i], "") << i;
    // The file is open for appending again afterwards.
    trace.WriteLine("entry 4");
    // Index 1, because index 0 is the empty text after the final line feed.
    EXPECT_EQ(trace.ShowTail()[1], "entry 4");
}

TEST(Trace, ShowTailOfALongFileTakesTheLastTwentyLines) {
    test::TTempDir dir;
    TTrace trace;
    trace.Open(dir.Path());
    for (int i = 1; i <= 100; ++i)
        trace.WriteLine("line " + std::to_string(i) + "\r");
    const auto tail = trace.ShowTail();
    EXPECT_EQ(tail[1], "line 100") << "a carriage return at the end is dropped";
    EXPECT_EQ(tail[19], "line 82");
}

TEST(Capture, SuspensionsNest) {
    // Capture is active while no suspension is alive.
    EXPECT_TRUE(CaptureActive());
    int reported = 0;
    SetCaptureNotifier([&](std::exception_ptr) { ++reported; });
    {
        TCaptureSuspension outer;
        {
            TCaptureSuspension inner;
            EXPECT_FALSE(CaptureActive());
        }
        // Ending the inner suspension does not resume capture while the outer one is alive.
        EXPECT_FALSE(CaptureActive());
        EXPECT_FALSE(ReportCaptured(std::make_exception_ptr(std::runtime_error("expected"))));
    }
    EXPECT_TRUE(CaptureActive());
    EXPECT_TRUE(ReportCaptured(std::make_exception_ptr(std::runtime_error("unexpected"))));
    EXPECT_EQ(reported, 1);
    SetCaptureNotifier({});
}
