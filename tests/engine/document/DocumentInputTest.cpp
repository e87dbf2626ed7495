/*
 * Tests how TDocumentState handles keys, the wheel and the mouse, and the table that
 * CommandAvailability builds. Each test makes a TStateDocument fixture with a frame count, mono or
 * stereo, and drives its state through HandleKey, Wheel and the MouseDown, MouseMove and MouseUp
 * sequence. It then checks the cursor, the selection, the view or the zoom. In the 1000-frame
 * tests a pixel column equals a frame: the document opens at a 1:1 ratio, and a click at column
 * 300 puts the cursor on frame 300.
 */
#include "StateFixture.h"

#include "engine/document/CommandAvailability.h"
#include "engine/shell/Settings.h"

#include <gtest/gtest.h>

namespace tq::test {
namespace {

constexpr TModifiers kNone{};
constexpr TModifiers kShift{.Shift = true};
constexpr TModifiers kCtrl{.Ctrl = true};

// Builds a left-button-down event in a 100-pixel-high pane; the default y of 10 lies in the upper
// half, which is what the channel tests depend on.
TMouseEvent At(int x, int y = 10, int pane = 0, TModifiers modifiers = {}) {
    return TMouseEvent{.Pane = pane, .X = x, .Y = y, .PaneHeight = 100, .Modifiers = modifiers, .LeftDown = true};
}

// A full press, one move, then release sequence at a fixed y; with from equal to to it is a plain
// click. The release copies the last point with LeftDown cleared, so the selection ends where the
// move went.
void Drag(TDocumentState& s, int from, int to, int y = 10, int pane = 0) {
    s.MouseDown(At(from, y, pane));
    s.MouseMove(At(to, y, pane));
    auto up = At(to, y, pane);
    up.LeftDown = false;
    s.MouseUp(up);
}

// Zoom 8 is 1:1, so each Shift+Right grows the selection by one frame, from 100 to 103. The cursor
// follows the moving end, so plain Left from 102 drops the selection and lands on 101.
TEST(DocumentKeys, ShiftRightSelectsFrameByFrame) {
    TStateDocument doc(1000);
    TDocumentState& s = doc.state;
    ASSERT_EQ(s.ZoomLevel(), 8);
    s.SetCursor(100);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(s.HandleKey(TKey::Right, kShift));
    EXPECT_TRUE(s.Selection().Exists);
    EXPECT_EQ(s.Selection().Start, 100);
    EXPECT_EQ(s.Selection().End, 103);
    s.HandleKey(TKey::Left, kShift);
    EXPECT_EQ(s.Selection().End, 102);
    s.HandleKey(TKey::Left, kNone);
    EXPECT_FALSE(s.Selection().Exists);
    EXPECT_EQ(s.Cursor(), 101);
}

// Home goes to the view start at 5000, right of the cursor at 1000, yet the selection still comes
// out as Start 1000, End 5000.
TEST(DocumentKeys, ShiftHomeBeforeTheViewStillOrdersTheSelection) {
    TStateDocument doc(10'000);
    TDocumentState& s = doc.state;
    s.SetView(5000, 9000);
    s.SetCursor(1000);
    s.HandleKey(TKey::Home, kShift);
    EXPECT_EQ(s.Selection().Start, 1000);
    EXPECT_EQ(s.Selection().End, 5000);
}

// PageDown shifts the 10000-frame view by a tenth, to 11000..21000, and the cursor lands on the
// new view end. Ctrl+End keeps the view length and pins the view to the document end.
// Shift+Ctrl+Home is not handled and returns false.
TEST(DocumentKeys, PageMovesAndGoToEndsMoveTheView) {
    TStateDocument doc(100'000);
    TDocumentState& s = doc.state;
    s.SetView(10'000, 20'000);
    s.SetCursor(19'500);
    s.HandleKey(TKey::PageDown, kNone);
    EXPECT_EQ(s.ViewStart(), 11'000);
    EXPECT_EQ(s.Cursor(), 21'000);
    s.HandleKey(TKey::PageUp, kCtrl);
    EXPECT_EQ(s.Cursor(), 11'000);
    s.HandleKey(TKey::End, kCtrl);
    EXPECT_EQ(s.Cursor(), 100'000);
    EXPECT_EQ(s.ViewEnd(), 100'000);
    EXPECT_EQ(s.ViewLength(), 10'000);
    s.HandleKey(TKey::Home, kCtrl);
    EXPECT_EQ(s.Cursor(), 0);
    EXPECT_EQ(s.ViewStart(), 0);
    EXPECT_FALSE(s.HandleKey(TKey::Home, {.Shift = true, .Ctrl = true}));
}

// Mono ignores Tab and returns false. In stereo, Tab steps Left, Right, Both, and Shift+Tab from
// Both steps back to Right.
TEST(DocumentKeys, TabCyclesTheFocusOfStereoDocumentsOnly) {
    TStateDocument mono(1000);
    EXPECT_FALSE(mono.state.HandleKey(TKey::Tab, kNone));
    EXPECT_EQ(mono.state.ChannelFocus(), kChannelLeft);
    TStateDocument stereo(1000, true);
    std::vector<uint8_t> seen;
    for (int i = 0; i < 3; ++i) {
        stereo.state.HandleKey(TKey::Tab, kNone);
        seen.push_back(stereo.state.ChannelFocus());
    }
    EXPECT_EQ(seen, (std::vector<uint8_t>{kChannelLeft, kChannelRight, kChannelBoth}));
    stereo.state.HandleKey(TKey::Tab, kShift);
    EXPECT_EQ(stereo.state.ChannelFocus(), kChannelRight);
}

// With WheelSteps at 2, one notch does nothing and the second zooms one level. Two Ctrl notches
// halve the level divisor once, from 65536 to 32768. Cfg is shared, so the setting is put back at
// the end; EXPECT failures do not stop the test before that line runs.
TEST(DocumentKeys, WheelStepsEveryWheelStepsNotches) {
    Cfg().WheelSteps = 2;
    TStateDocument doc(100'000);
    TDocumentState& s = doc.state;
    const int start = s.ZoomLevel();
    s.Wheel(-1, kNone);
    EXPECT_EQ(s.ZoomLevel(), start);
    s.Wheel(-1, kNone);
    EXPECT_EQ(s.ZoomLevel(), start - 1);
    s.Wheel(2, kCtrl);
    EXPECT_EQ(s.LevelDivisor(), 32768);
    Cfg().WheelSteps = 1;
}

TEST(DocumentMouse, AClickSetsTheCursorWithoutASelection) {
    TStateDocument doc(1000);
    Drag(doc.state, 300, 300);
    EXPECT_EQ(doc.state.Cursor(), 300);
    EXPECT_FALSE(doc.state.Selection().Exists);
}

// A 3-pixel drag is discarded and a 4-pixel one is kept.
TEST(DocumentMouse, SelectionsOfThreePixelsAreRejected) {
    TStateDocument doc(1000);
    Drag(doc.state, 300, 303);
    EXPECT_FALSE(doc.state.Selection().Exists);
    Drag(doc.state, 300, 304);
    EXPECT_TRUE(doc.state.Selection().Complete);
    EXPECT_EQ(doc.state.Selection().Start, 300);
    EXPECT_EQ(doc.state.Selection().End, 304);
    // Dragged leftwards, still ordered.
    Drag(doc.state, 700, 600);
    EXPECT_EQ(doc.state.Selection().Start, 600);
    EXPECT_EQ(doc.state.Selection().End, 700);
}

// The release at x -80 lands on frame 0, not a negative frame, and the selection spans 0..200.
TEST(DocumentMouse, AReleaseLeftOfThePaneClampsTheCursor) {
    TStateDocument doc(1000);
    Drag(doc.state, 200, -80);
    EXPECT_EQ(doc.state.Cursor(), 0);
    EXPECT_EQ(doc.state.Selection().Start, 0);
    EXPECT_EQ(doc.state.Selection().End, 200);
}

// y 20 of 100 is the upper half and focuses the left channel. Moving to y 80 widens the selection
// to both channels and asks for the other pane to be repainted. A drag kept at y 20 selects only
// the left channel.
TEST(DocumentMouse, UpperHalfOfTheLeftPaneSelectsTheLeftChannel) {
    TStateDocument doc(1000, true);
    TDocumentState& s = doc.state;
    s.MouseDown(At(100, 20));
    EXPECT_EQ(s.ChannelFocus(), kChannelLeft);
    s.MouseMove(At(200, 25));
    auto deeper = At(300, 80);
    const TMouseFeedback feedback = s.MouseMove(deeper);
    EXPECT_TRUE(feedback.RepaintOtherPane);
    deeper.LeftDown = false;
    s.MouseUp(deeper);
    EXPECT_EQ(s.Selection().Channel, kChannelBoth);
    Drag(s, 500, 600, 20);
    EXPECT_EQ(s.Selection().Channel, kChannelLeft);
}

// The hover at 250 comes first, so the press happens inside the 100..400 selection; a click there
// removes the selection and puts the cursor at 250.
TEST(DocumentMouse, AClickInsideASelectionRemovesIt) {
    TStateDocument doc(1000);
    TDocumentState& s = doc.state;
    Drag(s, 100, 400);
    s.MouseMove(At(250, 10));
    Drag(s, 250, 250);
    EXPECT_FALSE(s.Selection().Exists);
    EXPECT_EQ(s.Cursor(), 250);
}

// A Ctrl-press at 600, outside the selection, shows the beam pointer and arms no drag. EndDrag
// resets before the press at 200, inside the selection, arms a Mix drag. That drag starts only
// once the pointer has moved more than 3 pixels: 203 does not start it, 205 does.
TEST(DocumentMouse, DragsArmInsideTheSelectionOnly) {
    TStateDocument doc(1000);
    TDocumentState& s = doc.state;
    Drag(s, 100, 400);
    EXPECT_EQ(s.MouseDown(At(600, 10, 0, kCtrl)).Pointer, TPointer::Beam);
    EXPECT_EQ(s.DragMode(), TDragMode::None);
    s.EndDrag();
    EXPECT_EQ(s.MouseDown(At(200, 10, 0, kCtrl)).Pointer, TPointer::PasteMix);
    EXPECT_EQ(s.DragMode(), TDragMode::Mix);
    EXPECT_FALSE(s.MouseMove(At(203, 10)).StartDrag);
    EXPECT_TRUE(s.MouseMove(At(205, 10)).StartDrag);
}

// Hovering at 103, 3 pixels from the start at 100, sets OverEdge. Pressing there and dragging to
// 50 moves only the start edge.
TEST(DocumentMouse, PressingAnEdgeMovesThatEdge) {
    TStateDocument doc(1000);
    TDocumentState& s = doc.state;
    Drag(s, 100, 400);
    s.MouseMove(At(103, 10)); // hover the start edge
    EXPECT_TRUE(s.Selection().OverEdge);
    Drag(s, 103, 50);
    EXPECT_EQ(s.Selection().Start, 50);
    EXPECT_EQ(s.Selection().End, 400);
}

// Zoomed in to 16 frames, the far end of a long selection lies billions of pixels away:
// its column must not wrap and get the selection rejected on release.
TEST(DocumentMouse, MovingAnEdgeKeepsASelectionThatEndsFarOutsideTheView) {
    constexpr int64_t kFrames = 1'000'000'000;
    TStateDocument doc(kFrames);
    TDocumentState& s = doc.state;
    s.SetView(0, 16);
    TSelRegion selection;
    selection.Exists = selection.Complete = true;
    selection.Start = 8;
    selection.End = kFrames;
    s.SetSelection(selection);
    // In the 0..16 view, frame 8 sits at column 500, so each frame takes 62.5 columns. The release
    // at column 375 therefore gives frame 6 as the new start.
    s.MouseMove(At(500, 10, 0, {}));
    ASSERT_TRUE(s.Selection().OverEdge);
    Drag(s, 500, 375);
    EXPECT_TRUE(s.Selection().Exists);
    EXPECT_EQ(s.Selection().Start, 6);
    EXPECT_EQ(s.Selection().End, kFrames);
}

// Empty input leaves only acNew on among the commands checked. HistoryRow 1 of 3 allows both undo
// and redo. A selection turns off paste mix, select all and insert silence. Busy turns off undo,
// redo, close and delete. A document without samples still allows record and insert silence.
TEST(CommandAvailability, FollowsDocumentSelectionAndTimerRules) {
    auto states = CommandAvailability({});
    EXPECT_TRUE(states["acNew"]);
    EXPECT_FALSE(states["acClose"]);
    EXPECT_FALSE(states["acUndo"]);
    EXPECT_FALSE(states["acPasteNew"]);

    TAvailabilityInput in{.HasDocument = true, .Stereo = true, .HasSamples = true, .HistoryRow = 1,
                          .HistoryCount = 3, .ClipboardHasData = true, .ZoomLevel = 4, .MaxZoomLevel = 10};
    states = CommandAvailability(in);
    EXPECT_TRUE(states["acUndo"] && states["acRedo"] && states["acPasteMix"] && states["acPasteNew"]);
    EXPECT_TRUE(states["acConvertMono"] && !states["acConvertStereo"]);
    EXPECT_FALSE(states["acTimeZoomIn"]);
    EXPECT_FALSE(states["acDelete"]);
    EXPECT_TRUE(states["acSelectall"]);

    in.HasSelection = true;
    states = CommandAvailability(in);
    EXPECT_TRUE(states["acDelete"] && states["acZoomSelected"]);
    EXPECT_FALSE(states["acPasteMix"] || states["acSelectall"] || states["acInsSilence"]);

    in.Busy = true;
    states = CommandAvailability(in);
    EXPECT_FALSE(states["acUndo"] || states["acRedo"] || states["acClose"] || states["acDelete"]);

    TAvailabilityInput empty{.HasDocument = true};
    states = CommandAvailability(empty);
    EXPECT_TRUE(states["acRecord"] && states["acInsSilence"]);
    EXPECT_FALSE(states["acPlay"] || states["acSaveAs"] || states["acEcho"] || states["acSelectall"]);
}

} // namespace
} // namespace tq::test
