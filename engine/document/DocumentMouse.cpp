/*
 * Turns mouse presses, moves and releases on the waveform panes into cursor placement, drag
 * selection, edge resizing and drag-and-drop of the selection. MouseDown fixes the anchor or arms
 * a drag. MouseMove extends the selection, sets the pointer and starts the armed drag after a few
 * pixels. MouseUp keeps or rejects the selection by its width, and EndDrag closes a drag. On
 * stereo documents, the pointer's height in each pane picks which channels are focused.
 */
#include "engine/document/DocumentState.h"

#include "engine/diagnostics/EventLog.h"

#include <algorithm>
#include <cstdlib>

namespace tq {
namespace {

constexpr int kEdgePixels = 5;
constexpr int kDragStartPixels = 5;
constexpr int kRejectPixels = 3;
// Columns of samples far outside the view are held this far outside it: zoomed in, the
// true column of a distant selection edge does not fit 32 bits.
constexpr int64_t kFarColumns = int64_t{1} << 20;

} // namespace

int32_t TDocumentState::ColumnOf(int64_t sample) const {
    // Columns more than 2^20 outside the pane are clamped to that distance so they fit in 32 bits.
    return static_cast<int32_t>(std::clamp<int64_t>(SampleToX(sample), -kFarColumns, width_ + kFarColumns));
}

void TDocumentState::UpdateSelectionColumns() {
    sel_.StartColumn = ColumnOf(sel_.Start);
    sel_.EndColumn = ColumnOf(sel_.End);
}

bool TDocumentState::PaneHoldsSelection(int pane) const {
    // Pane 0 holds any selection except a right-channel one; pane 1 holds any except a
    // left-channel one.
    return pane == 0 ? sel_.Channel != kChannelRight : sel_.Channel != kChannelLeft;
}

TMouseFeedback TDocumentState::MouseDown(const TMouseEvent& event) {
    TMouseFeedback feedback;
    if (busy_)
        return feedback;
    const int64_t sample = std::clamp<int64_t>(XToSample(event.X), 0, sampleCount_);
    const bool inside = sel_.Exists && sample >= sel_.Start && sample <= sel_.End && PaneHoldsSelection(event.Pane);
    pressX_ = event.X;
    // With Ctrl, a press inside the selection arms a mix drag, or an overwrite drag with Shift;
    // outside the selection it only starts selecting.
    if (event.Modifiers.Ctrl) {
        selecting_ = true;
        if (inside) {
            dragArmed_ = true;
            dragMode_ = event.Modifiers.Shift ? TDragMode::Overwrite : TDragMode::Mix;
            feedback.Pointer = event.Modifiers.Shift ? TPointer::PasteOverwrite : TPointer::PasteMix;
            AddLine("Ctrl + Left Mouse. StartDrag");
        }
        return feedback;
    }
    // Shift or Alt without Ctrl leaves the press unhandled.
    if (event.Modifiers.Shift || event.Modifiers.Alt)
        return feedback;

    selecting_ = true;
    cursor_ = sample;
    if (!sel_.Exists) {
        dragAnchor_ = cursor_;
        AddLine("Mouse down. No selected area");
    } else if (sel_.OverEdge) {
        AddLine("Mouse down. Expand SelRegion");
        // The far edge stays put and the pressed one follows the pointer.
        dragAnchor_ = overStartEdge_ ? sel_.EdgeAnchor : sel_.Start;
    } else if (inside) {
        dragArmed_ = true;
        dragMode_ = TDragMode::Insert;
        feedback.Pointer = TPointer::PasteInsert;
        AddLine("Mouse down. StartDrag");
    } else {
        ClearSelection();
        dragAnchor_ = cursor_;
        AddLine("Mouse down. Remove SelRegion");
    }
    if (!IsStereo()) {
        focus_ = kChannelLeft;
    } else {
        previousFocus_ = focus_;
        // In the top pane the lower half focuses both channels and the upper half the left one. In
        // the bottom pane the upper half focuses both and the lower half the right one.
        if (event.Pane == 0)
            focus_ = event.Y > event.PaneHeight / 2.0 ? kChannelBoth : kChannelLeft;
        else
            focus_ = event.Y >= event.PaneHeight / 2.0 ? kChannelRight : kChannelBoth;
    }
    listener_->Redraw(false);
    return feedback;
}

void TDocumentState::DragSelect(int x) {
    const int64_t moving = std::clamp<int64_t>(XToSample(x), 0, sampleCount_);
    // Start and End are ordered, so dragging back past the anchor flips the selection.
    sel_.Start = std::min(dragAnchor_, moving);
    sel_.End = std::max(dragAnchor_, moving);
    if (!sel_.Exists) {
        sel_.Exists = true;
        listener_->SelectionMade();
        AddLine("SelRegion is created");
    }
    listener_->Redraw(false);
}

TMouseFeedback TDocumentState::PointerByHeight(const TMouseEvent& event, TMouseFeedback feedback) {
    const bool overEdge = sel_.OverEdge;
    // Over a selection edge, the resize pointer set by MouseMove is kept.
    auto pointer = [&](TPointer shape) {
        if (!overEdge)
            feedback.Pointer = shape;
    };
    auto focusWhileSelecting = [&](uint8_t focus) {
        if (selecting_ && focus != focus_) {
            focus_ = focus;
            feedback.RepaintOtherPane = true;
        }
    };
    if (!IsStereo()) {
        pointer(TPointer::Beam);
        if (selecting_)
            focus_ = kChannelLeft;
    } else if (event.Pane == 0) {
        // Here the split is at thirds, not halves as in MouseDown: the top pane's upper third
        // means left, and the bottom pane's lower third means right.
        const bool lower = event.Y > event.PaneHeight / 3.0;
        pointer(lower ? TPointer::Beam : TPointer::BeamLeft);
        focusWhileSelecting(lower ? kChannelBoth : kChannelLeft);
    } else {
        const bool bottom = event.Y >= event.PaneHeight * 2.0 / 3.0;
        pointer(bottom ? TPointer::BeamRight : TPointer::Beam);
        focusWhileSelecting(bottom ? kChannelRight : kChannelBoth);
    }
    return feedback;
}

TMouseFeedback TDocumentState::MouseMove(const TMouseEvent& event) {
    TMouseFeedback feedback;
    if (busy_)
        return feedback;
    const bool selectingWithButton = selecting_ && event.LeftDown;
    if (selectingWithButton && !dragArmed_) {
        // Dragging extends the selection only from a pane that shows the focused channel.
        const bool followsPane = event.Pane == 0 ? focus_ != kChannelRight : focus_ != kChannelLeft;
        if (followsPane || !IsStereo())
            DragSelect(event.X);
    }
    if (sel_.Exists && !selectingWithButton) {
        UpdateSelectionColumns();
        // Within 5 pixels of either edge, the pointer offers resizing.
        const bool nearStart = std::abs(event.X - sel_.StartColumn) <= kEdgePixels;
        const bool nearEnd = std::abs(event.X - sel_.EndColumn) <= kEdgePixels;
        if ((nearStart || nearEnd) && PaneHoldsSelection(event.Pane)) {
            feedback.Pointer = TPointer::SizeWE;
            sel_.OverEdge = true;
            overStartEdge_ = nearStart;
            sel_.EdgeAnchor = sel_.End;
        } else {
            feedback.Pointer = TPointer::Beam;
            sel_.OverEdge = false;
        }
    }
    feedback = PointerByHeight(event, feedback);
    if (selectingWithButton && !dragArmed_)
        feedback.Pointer = TPointer::SizeWE;
    // An armed drag starts once the pointer is 5 pixels from the press.
    if (selecting_ && dragArmed_ && sel_.Exists && !sel_.OverEdge &&
        std::abs(event.X - pressX_) >= kDragStartPixels) {
        dragArmed_ = false;
        feedback.StartDrag = true;
        AddLine("Drag started");
    }
    return feedback;
}

void TDocumentState::MouseUp(const TMouseEvent& event) {
    if (busy_)
        return;
    cursor_ = std::clamp<int64_t>(XToSample(event.X), 0, sampleCount_);
    // A drag that was armed but never started was a click inside the selection, and that click
    // removes it.
    if (dragArmed_) {
        dragArmed_ = false;
        dragMode_ = TDragMode::None;
        ClearSelection();
        AddLine("Mouse up. Remove SelRegion after click inside it");
    } else {
        AddLine("Mouse up");
        listener_->CursorMoved();
    }
    selecting_ = false;
    // The selection takes the channel focused last.
    sel_.Channel = focus_;
    if (sel_.Exists) {
        UpdateSelectionColumns();
        // A selection of 3 columns or fewer is dropped: columns 100 to 103 are rejected, while 100
        // to 104 are kept.
        if (sel_.EndColumn - sel_.StartColumn > kRejectPixels) {
            sel_.Complete = true;
            listener_->SelectionMade();
            AddLine("SelRegion completed");
        } else {
            ClearSelection();
            AddLine("SelRegion rejected");
        }
    }
    listener_->Redraw(false);
}

void TDocumentState::DoubleClick() {
    AddLine("Double click. Select all");
    SelectAll();
}

void TDocumentState::EndDrag() {
    AddLine("End drag");
    // The drag mode is cleared after the drop; the selection is left as it is.
    selecting_ = false;
    dragMode_ = TDragMode::None;
}

} // namespace tq
