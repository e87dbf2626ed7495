/*
 * Maps document frames to pixels and to the scroll bar, and carries out zooming, scrolling and
 * cursor moves on the view. Each move changes viewStart_ and viewEnd_, passes them through
 * KeepViewInside or ShiftViewTo to stay in the document, and ends in UpdateView or a redraw.
 * UpdateView recomputes the scroll bar page and position, on a 1..1000 scale, from the view and
 * the scroll scale. Time zoom works in powers of two: a level gives a half width of 2^level frames
 * around a centre.
 */
#include "engine/document/DocumentState.h"

#include "engine/shell/Settings.h"

#include <algorithm>
#include <cmath>

namespace tq {
namespace {

// Under the default rounding mode, halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes
// 4.
int64_t RoundToEven(double value) { return static_cast<int64_t>(std::nearbyint(value)); }

// 2^level rounded, at least one frame so a zoom never yields an empty view.
int64_t HalfWidth(int zoomLevel) { return std::max<int64_t>(1, RoundToEven(std::ldexp(1.0, zoomLevel))); }

} // namespace

void TDocumentState::SetView(int64_t start, int64_t end) {
    viewStart_ = start;
    viewEnd_ = end;
    KeepViewInside();
}

void TDocumentState::KeepViewInside() {
    viewStart_ = std::clamp<int64_t>(viewStart_, 0, sampleCount_);
    viewEnd_ = std::clamp<int64_t>(viewEnd_, 0, sampleCount_);
    // A view that does not end after its start shows the whole document.
    if (viewEnd_ <= viewStart_) {
        viewStart_ = 0;
        viewEnd_ = sampleCount_;
    }
}

// Moves the view to start at start, keeping its length inside the document.
void TDocumentState::ShiftViewTo(int64_t start) {
    const int64_t length = ViewLength();
    // The start may go no further than the length minus the view length, so the view keeps its
    // length; a view longer than the document starts at 0.
    start = std::clamp<int64_t>(start, 0, std::max<int64_t>(0, sampleCount_ - length));
    viewStart_ = start;
    viewEnd_ = start + length;
}

int64_t TDocumentState::SampleToX(int64_t sample, int width) const {
    const int64_t length = ViewLength();
    if (length <= 0)
        return 0;
    // For example view 1000..3000 drawn 1000 pixels wide puts frame 2000 at pixel 500.
    return RoundToEven(static_cast<double>(sample - viewStart_) * width / static_cast<double>(length));
}

int64_t TDocumentState::XToSample(int64_t x, int width) const {
    // A zero or negative width maps every column to the view start.
    if (width <= 0)
        return viewStart_;
    return viewStart_ + RoundToEven(static_cast<double>(x) / width * static_cast<double>(ViewLength()));
}

void TDocumentState::UpdateView() {
    KeepViewInside();
    // The page is never less than 20; a page of 1000 or more means the view covers the whole
    // scroll range, so the whole document is shown.
    scrollPage_ = std::max<int>(20, static_cast<int>(RoundToEven(ViewLength() * scrollScale_)));
    if (scrollPage_ >= 1000) {
        scrollPage_ = 1000;
        viewStart_ = 0;
        viewEnd_ = sampleCount_;
    }
    // The scroll position is 1-based, so a view at frame 0 gives position 1.
    scrollPosition_ = std::max<int>(1, static_cast<int>(RoundToEven(viewStart_ * scrollScale_)));
    listener_->ViewChanged();
}

void TDocumentState::ZoomInTime() {
    if (sampleCount_ == 0)
        return;
    // Levels below 4 are not lowered any further, so repeated zooming in stops at a window of 2 ×
    // 2^level frames.
    if (zoomLevel_ >= 4)
        --zoomLevel_;
    const int64_t half = HalfWidth(zoomLevel_);
    // Zooming centres on the middle of the view during playback or when the setting is 1, and on
    // the cursor otherwise.
    const bool middle = Playing() || Cfg().ZoomCentre == 1;
    const int64_t centre = middle ? (viewStart_ + viewEnd_) / 2 : cursor_;
    viewStart_ = centre - half;
    viewEnd_ = centre + half;
    // A window that runs past either end is pushed back inside at its full width: level 7 around
    // frame 100 gives 0..256.
    if (viewStart_ < 0) {
        viewStart_ = 0;
        viewEnd_ = 2 * half;
    }
    if (viewEnd_ > sampleCount_) {
        viewEnd_ = sampleCount_;
        viewStart_ = std::max<int64_t>(0, sampleCount_ - 2 * half);
    }
    UpdateView();
}

void TDocumentState::ZoomOutTime() {
    if (sampleCount_ == 0 || zoomLevel_ >= maxZoom_)
        return;
    ++zoomLevel_;
    // The top level always shows the whole document instead of a window of its size.
    if (zoomLevel_ == maxZoom_) {
        viewStart_ = 0;
        viewEnd_ = sampleCount_;
    } else {
        const int64_t half = HalfWidth(zoomLevel_);
        const int64_t centre = (viewStart_ + viewEnd_) / 2;
        viewStart_ = std::max<int64_t>(0, centre - half);
        viewEnd_ = std::min(sampleCount_, centre + half);
    }
    UpdateView();
}

void TDocumentState::ZoomSelected() {
    if (!sel_.Exists || sel_.Length() < 1)
        return;
    SetView(sel_.Start, sel_.End);
    zoomLevel_ = ZoomFromLength(ViewLength());
    UpdateView();
}

void TDocumentState::ZoomOutFull() {
    SetView(0, sampleCount_);
    zoomLevel_ = maxZoom_;
    UpdateView();
}

void TDocumentState::ZoomInLevel() {
    // Divisor limits are 512 and 65536: zooming in stops below 1024, zooming out above 32768, and
    // levelSteps_ counts the net steps.
    if (divisor_ < 1024 || sampleCount_ == 0)
        return;
    divisor_ /= 2;
    ++levelSteps_;
    listener_->Redraw(true);
}

void TDocumentState::ZoomOutLevel() {
    if (divisor_ > 32768 || sampleCount_ == 0)
        return;
    divisor_ *= 2;
    --levelSteps_;
    listener_->Redraw(true);
}

void TDocumentState::ScrollView(double fraction, bool forward) {
    const int64_t shift = RoundToEven(static_cast<double>(ViewLength()) * fraction);
    ShiftViewTo(forward ? viewStart_ + shift : viewStart_ - shift);
    UpdateView();
}

void TDocumentState::ScrollTo(int position) {
    if (sampleCount_ == 0)
        return;
    const int64_t length = ViewLength();
    // When the page would end past the document, the view is pinned to the end and the bar to its
    // last position.
    if (RoundToEven((position + scrollPage_) / scrollScale_) - 1 > sampleCount_) {
        scrollPosition_ = 1000 - scrollPage_ + 1;
        viewStart_ = sampleCount_ - length;
        viewEnd_ = sampleCount_;
    } else {
        scrollPosition_ = position;
        // Position 1 maps to frame 0; with 100000 frames, position 501 starts the view at frame
        // 50000.
        viewStart_ = std::max<int64_t>(0, RoundToEven((position - 1) * static_cast<double>(sampleCount_) / 1000.0));
        viewEnd_ = viewStart_ + length;
    }
    KeepViewInside();
    listener_->Redraw(true);
}

void TDocumentState::ViewCursorIntoSight() {
    // A cursor exactly at the view end still counts as visible.
    if (cursor_ < viewStart_)
        ShiftViewTo(cursor_);
    else if (cursor_ > viewEnd_)
        ShiftViewTo(cursor_ - ViewLength());
    else {
        // A cursor already in view only needs a redraw, not a view or scroll bar update.
        listener_->Redraw(false);
        return;
    }
    UpdateView();
}

void TDocumentState::MoveCursorPixels(int64_t n, bool right) {
    const int64_t column = SampleToX(cursor_) + (right ? n : -n);
    // The cursor moves by whole pixel columns, so one pixel spans more frames the wider the view.
    cursor_ = std::clamp<int64_t>(XToSample(column), 0, sampleCount_);
    ViewCursorIntoSight();
}

void TDocumentState::MoveCursorSamples(int64_t n, bool right) {
    // A move that would pass either end is refused as a whole, not clamped.
    if (right ? cursor_ + n > sampleCount_ : cursor_ < n)
        return;
    cursor_ += right ? n : -n;
    ViewCursorIntoSight();
}

void TDocumentState::MovePage(bool whole, bool right) {
    const int64_t length = ViewLength();
    // A whole page is the view length, a small one a tenth of it, and a step is never less than
    // one frame.
    const int64_t step = std::max<int64_t>(1, whole ? length : RoundToEven(length / 10.0));
    if (!right) {
        if (cursor_ - step < 0) {
            cursor_ = 0;
            ShiftViewTo(0);
        } else {
            cursor_ -= step;
            if (cursor_ < viewStart_) {
                // When the cursor leaves the view, the view shifts by the same step and the cursor
                // is pinned to its edge.
                ShiftViewTo(viewStart_ - step);
                cursor_ = viewStart_;
            }
        }
    } else if (cursor_ + step > sampleCount_) {
        cursor_ = sampleCount_;
        ShiftViewTo(sampleCount_ - length);
    } else {
        cursor_ += step;
        if (cursor_ > viewEnd_) {
            ShiftViewTo(viewStart_ + step);
            cursor_ = viewEnd_;
        }
    }
    UpdateView();
}

void TDocumentState::GoToStart() {
    if (sampleCount_ == 0)
        return;
    cursor_ = 0;
    ShiftViewTo(0);
    UpdateView();
}

void TDocumentState::GoToEnd() {
    cursor_ = sampleCount_;
    // With an empty document the shifted start clamps to 0.
    ShiftViewTo(sampleCount_ - ViewLength());
    UpdateView();
}

} // namespace tq
