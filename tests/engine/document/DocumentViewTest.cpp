/*
 * Tests zoom levels, scrolling, pixel to frame conversion and how the view is set after a delete
 * or an insert is undone, plus the texts for times, the ruler and the zoom ratio. Each test builds
 * a TStateDocument of a given frame count, changes the view through TDocumentState and reads back
 * the view bounds, the level and the readouts.
 */
#include "StateFixture.h"

#include "engine/document/TimeFormat.h"

#include <gtest/gtest.h>

namespace tq::test {
namespace {

// With zero frames, every zoom and scroll call must leave the view at 0..0. The level divisor
// stays at its full 65536 and the ratio readout is empty.
TEST(DocumentView, AnEmptyStoreHasNothingToZoom) {
    TStateDocument doc(0);
    TDocumentState& s = doc.state;
    EXPECT_EQ(s.ZoomLevel(), 0);
    EXPECT_EQ(s.MaxZoomLevel(), 0);
    EXPECT_EQ(s.ScrollScale(), 0.0);
    EXPECT_EQ(s.ViewStart(), 0);
    EXPECT_EQ(s.ViewEnd(), 0);
    s.ZoomInTime();
    s.ZoomOutTime();
    s.ZoomOutFull();
    s.ZoomInLevel();
    s.ScrollTo(500);
    s.ScrollView(0.1, true);
    EXPECT_EQ(s.ViewEnd(), 0);
    EXPECT_EQ(s.LevelDivisor(), 65536);
    EXPECT_EQ(s.SampleToX(10), 0);
    EXPECT_EQ(s.ZoomRatioReadout(), "");
}

TEST(DocumentView, AThousandFrameDocumentOpensAtZoomEight) {
    TStateDocument doc(1000);
    EXPECT_EQ(doc.state.MaxZoomLevel(), 8);
    EXPECT_EQ(doc.state.ZoomLevel(), 8);
    EXPECT_EQ(doc.state.ZoomRatioReadout(), "1:1");
}

// One level above the finest, 1024 frames are in view. With the cursor 10 frames from the end, the
// view is pinned to end at 1,000,000 instead of running past it. Level 3, with 16 frames, is the
// limit.
TEST(DocumentView, ZoomInNearTheEndKeepsTheLengthInsideTheDocument) {
    TStateDocument doc(1'000'000);
    TDocumentState& s = doc.state;
    while (s.ZoomLevel() > 10)
        s.ZoomInTime();
    s.SetCursor(1'000'000 - 10);
    s.ZoomInTime();
    EXPECT_EQ(s.ZoomLevel(), 9);
    EXPECT_EQ(s.ViewEnd(), 1'000'000);
    EXPECT_EQ(s.ViewLength(), 1024);
    // Zoom in stops at level 3.
    for (int i = 0; i < 20; ++i)
        s.ZoomInTime();
    EXPECT_EQ(s.ZoomLevel(), 3);
    EXPECT_EQ(s.ViewLength(), 16);
}

// Zooming out reaches the maximum level with the whole document in view; a further zoom-out keeps
// the view end at the document end.
TEST(DocumentView, ZoomOutReachesTheWholeDocumentOneStepBelowTheMaximum) {
    TStateDocument doc(100'000);
    TDocumentState& s = doc.state;
    s.ZoomInTime();
    s.ZoomInTime();
    s.ZoomOutTime();
    EXPECT_LT(s.ViewLength(), 100'000);
    s.ZoomOutTime();
    EXPECT_EQ(s.ZoomLevel(), s.MaxZoomLevel());
    EXPECT_EQ(s.ViewStart(), 0);
    EXPECT_EQ(s.ViewEnd(), 100'000);
    s.ZoomOutTime();
    EXPECT_EQ(s.ViewEnd(), 100'000);
}

// A zero-length selection leaves the view whole. The 1024 frames from 500 to 1524 become the view
// exactly, at level 9.
TEST(DocumentView, ZoomSelectedNeedsAtLeastOneFrame) {
    TStateDocument doc(100'000);
    TSelRegion selection;
    selection.Exists = true;
    selection.Start = selection.End = 500;
    doc.state.SetSelection(selection);
    doc.state.ZoomSelected();
    EXPECT_EQ(doc.state.ViewLength(), 100'000);
    selection.End = 1524;
    doc.state.SetSelection(selection);
    doc.state.ZoomSelected();
    EXPECT_EQ(doc.state.ViewStart(), 500);
    EXPECT_EQ(doc.state.ViewEnd(), 1524);
    EXPECT_EQ(doc.state.ZoomLevel(), 9);
}

// Each ZoomInLevel halves the divisor: three halvings take 65536 to 8192, and the floor is 512.
// LevelLabel divides by 2 to the LevelSteps power, here 8, so 75 shows as 9.38 and -25 as -3.12.
TEST(DocumentView, LevelZoomHalvesTheDivisorWithinItsLimits) {
    TStateDocument doc(1000);
    TDocumentState& s = doc.state;
    for (int i = 0; i < 3; ++i)
        s.ZoomInLevel();
    EXPECT_EQ(s.LevelDivisor(), 8192);
    EXPECT_EQ(LevelLabel(75, s.LevelSteps()), "9.38");
    EXPECT_EQ(LevelLabel(-25, s.LevelSteps()), "-3.12");
    for (int i = 0; i < 10; ++i)
        s.ZoomInLevel();
    EXPECT_EQ(s.LevelDivisor(), 512);
    for (int i = 0; i < 20; ++i)
        s.ZoomOutLevel();
    EXPECT_EQ(s.LevelDivisor(), 65536);
    EXPECT_EQ(s.LevelSteps(), 0);
}

// One scroll unit is 100 frames, counted from 1: position 501 gives start 50000, and start 90000
// reads back as 901. ScrollView(0.1, false) moves back by a tenth of the view length, 1000 frames,
// and stops at 0 while keeping the length.
TEST(DocumentView, ScrollBarMapsPositionsToTheView) {
    TStateDocument doc(100'000);
    TDocumentState& s = doc.state;
    s.SetView(0, 10'000);
    s.UpdateView();
    EXPECT_EQ(s.ScrollPage(), 100);
    s.ScrollTo(501);
    EXPECT_EQ(s.ViewStart(), 50'000);
    EXPECT_EQ(s.ViewLength(), 10'000);
    s.ScrollTo(950); // past the end: the view ends at the sample count
    EXPECT_EQ(s.ViewEnd(), 100'000);
    EXPECT_EQ(s.ViewLength(), 10'000);
    EXPECT_EQ(s.ScrollPosition(), 901);
    s.ScrollView(0.1, false);
    EXPECT_EQ(s.ViewStart(), 89'000);
    s.SetView(500, 10'500);
    s.ScrollView(0.1, false);
    EXPECT_EQ(s.ViewStart(), 0);
    EXPECT_EQ(s.ViewEnd(), 10'000);
}

// The view 1000..5000 over 800 pixels is 5 frames per pixel, so frame 3000 sits at column
// (3000-1000)/5 = 400. Column -50 gives 1000-250 = 750, unclamped.
TEST(DocumentView, PositionsConvertBothWays) {
    TStateDocument doc(100'000, false, 800);
    doc.state.SetView(1000, 5000);
    EXPECT_EQ(doc.state.SampleToX(3000), 400);
    EXPECT_EQ(doc.state.XToSample(400), 3000);
    EXPECT_EQ(doc.state.XToSample(-50), 750); // callers clamp what becomes a cursor
}

// The view after a delete of [a, b) from a 10000-frame document.
struct TDeleteViewCase {
    int64_t a, b, viewStart, viewEnd, expectedStart, expectedEnd;
};

class DeleteView : public testing::TestWithParam<TDeleteViewCase> {};

// The store is resized at two bytes per frame to the length left after removing [a, b);
// AfterDelete then puts the cursor at a and drops the selection.
TEST_P(DeleteView, FollowsTheRemovedRange) {
    const auto& c = GetParam();
    TStateDocument doc(10'000);
    TDocumentState& s = doc.state;
    s.SetView(c.viewStart, c.viewEnd);
    TSelRegion selection;
    selection.Exists = true;
    selection.Start = c.a;
    selection.End = c.b;
    s.SetSelection(selection);
    // The store shrinks as a delete would have shrunk it.
    s.GetData().Store->SetSize((10'000 - (c.b - c.a)) * 2);
    s.AfterDelete();
    EXPECT_EQ(s.ViewStart(), c.expectedStart);
    EXPECT_EQ(s.ViewEnd(), c.expectedEnd);
    EXPECT_EQ(s.Cursor(), c.a);
    EXPECT_FALSE(s.Selection().Exists);
}

// A range before the view shifts it down by the frames removed, 500 for 100..600. When the
// remaining document is shorter than the old view, as 4500 frames are, the view spans all of it.
INSTANTIATE_TEST_SUITE_P(Rules, DeleteView,
                         testing::Values(TDeleteViewCase{2000, 3000, 1000, 5000, 1000, 4000}, // inside the view
                                         TDeleteViewCase{500, 6000, 1000, 5000, 0, 4500},   // covers the view
                                         TDeleteViewCase{4000, 7000, 0, 10'000, 0, 7000},   // inside a whole view
                                         TDeleteViewCase{4000, 6000, 1000, 5000, 1000, 4000}, // past its end
                                         TDeleteViewCase{100, 600, 1000, 5000, 500, 4500},    // before it
                                         TDeleteViewCase{0, 9990, 0, 10'000, 0, 10}));        // almost all

// After the store shrinks to 4000 frames under a view of 8000..10000, AfterInsert shows the whole
// 4000 frames at level 10.
TEST(DocumentView, AfterAnInsertUndoTheViewStaysInsideAndNeverEmpty) {
    TStateDocument doc(10'000);
    TDocumentState& s = doc.state;
    s.SetView(8000, 10'000);
    s.GetData().Store->SetSize(4000 * 2);
    s.AfterInsert();
    EXPECT_EQ(s.ViewStart(), 0);
    EXPECT_EQ(s.ViewEnd(), 4000);
    EXPECT_EQ(s.ZoomLevel(), 10);
}

TEST(TimeTexts, MillisecondsComeFromTheRoundedTotal) {
    EXPECT_EQ(TimeText(44099, 44100, true), "00:00:01.000");
    EXPECT_EQ(TimeText(44100 * 3725 + 22050, 44100, true), "01:02:05.500");
    EXPECT_EQ(TimeText(44100 * 61, 44100, false), "00:01:01");
    EXPECT_EQ(DurationText(0, 44100), "00:00:00.000");
}

// Time shows milliseconds only while the fourth argument is at most 8 s of frames; one frame more
// drops them. In Seconds, a last argument of 4 gives five decimals and 20 gives none.
TEST(TimeTexts, TheTimeFormatCarriesMillisecondsUpToEightSeconds) {
    EXPECT_EQ(PositionText(22050, TTimeFormat::Time, 44100, 8 * 44100, 10), "00:00:00.500");
    EXPECT_EQ(PositionText(22050, TTimeFormat::Time, 44100, 8 * 44100 + 1, 10), "00:00:00");
    EXPECT_EQ(PositionText(22050, TTimeFormat::Seconds, 44100, 1000, 4), "0.50000");
    EXPECT_EQ(PositionText(22050, TTimeFormat::Seconds, 44100, 1000, 20), "0");
    EXPECT_EQ(PositionText(22050, TTimeFormat::Samples, 44100, 1000, 20), "22050");
}

TEST(TimeTexts, RulerAndZoomReadouts) {
    EXPECT_EQ(TimeRulerStep(16), 4);
    EXPECT_EQ(TimeRulerStep(30), 8);
    EXPECT_EQ(TimeRulerStep(1000), 128);
    EXPECT_EQ(TimeRulerStep(1), 1);
    EXPECT_EQ(TimeRulerStep(2), 1);
    EXPECT_EQ(ZoomRatioText(10, false), "4:1");
    EXPECT_EQ(ZoomRatioText(5, false), "1:8");
}

} // namespace
} // namespace tq::test
