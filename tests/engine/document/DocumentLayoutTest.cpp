/*
 * Checks that ArrangeBottomRow lays out the buttons, the progress bar and the panels without
 * overlap at every tested width from the minimum it reports, and that each readout text is no
 * longer than the longest text used to size its field. Spans flattens an arranged row into
 * left-to-right pieces, so one loop can test every adjacent pair.
 */
#include "StateFixture.h"

#include "engine/document/BottomRow.h"

#include <gtest/gtest.h>

namespace tq::test {
namespace {

// One piece of the row, with a name used only in failure messages.
struct TSpan {
    int Left;
    int Width;
    std::string Name;
};

// Every piece of the row, left to right as it should stand.
std::vector<TSpan> Spans(const TBottomRowParts& parts, const TBottomRow& row) {
    std::vector<TSpan> spans;
    for (size_t i = 0; i < row.ButtonLefts.size(); ++i)
        spans.push_back({row.ButtonLefts[i], parts.ButtonWidth, "button " + std::to_string(i)});
    spans.push_back({row.ProgressLeft, row.ProgressWidth, "progress"});
    for (size_t i = 0; i < row.PanelLefts.size(); ++i)
        spans.push_back({row.PanelLefts[i], parts.PanelWidths[i], "panel " + std::to_string(i)});
    return spans;
}

// The minimum comes from an arrangement at 2000. Each width from that minimum upwards must keep
// every piece inside 0..width and apart from its neighbours. The progress bar may shrink, but
// never below 40 and never above its full width.
TEST(DocumentLayout, TheBottomRowNeverOverlapsFromItsMinimumWidthOn) {
    const std::vector<TBottomRowParts> table = {
        {5, 26, {70, 70, 70, 70}, 121},
        {5, 26, {70, 96, 96, 96}, 121},   // time texts wider than the panels' default
        {5, 30, {110, 140, 140, 140}, 121}, // large fonts
    };
    for (const TBottomRowParts& parts : table) {
        const int minimum = ArrangeBottomRow(parts, 2000).MinimumWidth;
        for (const int width : {minimum, minimum + 37, minimum + 200, 1600}) {
            const TBottomRow row = ArrangeBottomRow(parts, width);
            const std::vector<TSpan> spans = Spans(parts, row);
            const std::string what = "panels " + std::to_string(parts.PanelWidths[1]) + ", width " +
                                     std::to_string(width);
            EXPECT_GE(spans.front().Left, 0) << what;
            EXPECT_LE(spans.back().Left + spans.back().Width, width) << what;
            for (size_t i = 1; i < spans.size(); ++i)
                EXPECT_LE(spans[i - 1].Left + spans[i - 1].Width, spans[i].Left)
                    << what << ": " << spans[i - 1].Name << " runs into " << spans[i].Name;
            EXPECT_GE(row.ProgressWidth, 40) << what;
            EXPECT_LE(row.ProgressWidth, parts.ProgressWidth) << what;
        }
        // Wide enough, the progress bar has its full width and the panels keep to the right.
        const TBottomRow wide = ArrangeBottomRow(parts, 1600);
        EXPECT_EQ(wide.ProgressWidth, parts.ProgressWidth);
        // At 1600 the last panel ends 2 pixels short of the row's right edge.
        EXPECT_EQ(wide.PanelLefts.back() + parts.PanelWidths.back(), 1600 - 2);
    }
}

// For each time format, the position, start, end and zoom readouts must fit their longest texts in
// three situations: the whole document, the finest zoom at the end (25 zoom-ins), and everything
// selected. 3,000,000 frames at 44100 make 68.027 s, which gives "00:01:08.027" and "68.02721".
TEST(DocumentLayout, NoReadoutIsLongerThanItsLongestText) {
    for (const TTimeFormat format : {TTimeFormat::Samples, TTimeFormat::Time, TTimeFormat::Seconds}) {
        TStateDocument doc(3'000'000);
        TDocumentState& s = doc.state;
        s.SetTimeFormat(format);
        const size_t position = s.LongestPositionReadout().size();
        const size_t zoom = s.LongestZoomRatioReadout().size();
        const auto check = [&](const char* where) {
            const std::string what = std::string(where) + ", format " + std::to_string(static_cast<int>(format));
            for (const std::string& text : {s.PositionReadout(s.SampleCount()), s.StartReadout(), s.EndReadout()})
                EXPECT_LE(text.size(), position) << what << ": " << text;
            EXPECT_LE(s.ZoomRatioReadout().size(), zoom) << what << ": " << s.ZoomRatioReadout();
        };
        check("whole document");
        s.SetCursor(s.SampleCount());
        for (int i = 0; i < 25; ++i)
            s.ZoomInTime();
        check("finest zoom at the end");
        s.SetSelection({.Exists = true, .Complete = true, .Start = 0, .End = s.SampleCount()});
        check("everything selected");
    }
    EXPECT_EQ(LongestZoomRatioText(4), "1:256");
    EXPECT_EQ(LongestZoomRatioText(20), "4096:1");
    EXPECT_EQ(LongestPositionText(3'000'000, TTimeFormat::Time, 44100), "00:01:08.027");
    EXPECT_EQ(LongestPositionText(3'000'000, TTimeFormat::Seconds, 44100), "68.02721");
}

} // namespace
} // namespace tq::test
