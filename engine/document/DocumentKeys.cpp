/*
 * Turns keys and wheel notches into cursor moves, selections, view scrolling, zoom steps and
 * player commands on the document state. Each cursor move goes through MoveCursorOrSelect, which
 * either grows a keyboard selection from a fixed anchor or drops the selection, then tells the
 * listener the cursor moved. Keys are ignored while busy, and HandleKey returns false for keys the
 * main window must also see.
 */
#include "engine/document/DocumentState.h"

#include "engine/shell/Settings.h"

#include <cmath>
#include <cstdlib>

namespace tq {

void TDocumentState::KeyboardSelect(const std::function<void()>& move) {
    // A new keyboard selection anchors at the cursor before the move. An existing one keeps its
    // anchor, so moving back past it swaps Start and End.
    const bool existed = sel_.Exists;
    if (!existed) {
        keyboardAnchor_ = cursor_;
        MakeSelection(false);
    }
    move();
    sel_.Start = std::min(keyboardAnchor_, cursor_);
    sel_.End = std::max(keyboardAnchor_, cursor_);
    // SelectionMade is reported only when this call created the selection, not on each extension.
    if (!existed) {
        sel_.Exists = true;
        sel_.Complete = true;
        listener_->SelectionMade();
    }
    listener_->Redraw(false);
}

void TDocumentState::FineMove(int64_t n, bool right) {
    // Below zoom level 9 a step is one sample; from level 9 up it is one pixel column.
    if (zoomLevel_ < 9)
        MoveCursorSamples(n, right);
    else
        MoveCursorPixels(n, right);
}

void TDocumentState::MoveCursorOrSelect(const std::function<void()>& move, bool select) {
    if (select) {
        KeyboardSelect(move);
    } else {
        if (sel_.Exists)
            ClearSelection();
        move();
    }
    listener_->CursorMoved();
}

bool TDocumentState::HandleKey(TKey key, TModifiers m) {
    if (busy_)
        return false;
    // These are the keys that move forward, used by every case below.
    const bool right = key == TKey::Right || key == TKey::NumpadPlus || key == TKey::PageDown || key == TKey::End;
    switch (key) {
    case TKey::Left:
    case TKey::Right:
        if (m.Alt && !m.Ctrl) {
            // One column's worth of frames, length kept.
            const int64_t length = ViewLength();
            // Either way the view moves by one column: right starts it at column 1's sample, and
            // left ends it at the sample of column width - 1.
            if (right)
                ShiftViewTo(XToSample(1));
            else
                ShiftViewTo(XToSample(width_ - 1) - length);
            UpdateView();
            return true;
        }
        // Ctrl+Alt steps one sample. Ctrl alone moves ten pixel columns and never selects.
        // Otherwise the key makes a fine move of 1, or of 10 with Ctrl+Shift.
        if (m.Ctrl && m.Alt)
            MoveCursorOrSelect([&] { MoveCursorSamples(1, right); }, m.Shift);
        else if (m.Ctrl && !m.Shift)
            MoveCursorOrSelect([&] { MoveCursorPixels(10, right); }, false);
        else
            MoveCursorOrSelect([&] { FineMove(m.Ctrl ? 10 : 1, right); }, m.Shift);
        return true;
    case TKey::NumpadMinus:
    case TKey::NumpadPlus:
        MoveCursorOrSelect([&] { MoveCursorSamples(m.Ctrl ? 10 : 1, right); }, m.Shift);
        return true;
    case TKey::PageUp:
    case TKey::PageDown:
        if (m.Alt) {
            ScrollView(0.05, right);
            return true;
        }
        MoveCursorOrSelect([&] { MovePage(m.Ctrl, right); }, m.Shift);
        return true;
    case TKey::Home:
    case TKey::End:
        if (m.Shift && m.Ctrl)
            return false; // the main window's Select to start / end
        if (m.Shift) {
            // Shift+Home/End selects from the cursor to the view's edge, and only while the player
            // is idle.
            if (listener_->PlayerState() == TPlayerState::Idle) {
                SetSelection({.Start = right ? cursor_ : viewStart_, .End = right ? viewEnd_ : cursor_});
                MakeSelection(true);
                listener_->Redraw(false);
            }
            return true;
        }
        MoveCursorOrSelect(
            [&] {
                if (m.Ctrl)
                    right ? GoToEnd() : GoToStart();
                else if (listener_->PlayerState() == TPlayerState::Idle) {
                    cursor_ = right ? viewEnd_ : viewStart_;
                    listener_->Redraw(false);
                }
            },
            false);
        return true;
    case TKey::Period:
    case TKey::Backslash:
        if (m.Shift || m.Ctrl || m.Alt)
            return false;
        // The cursor jumps to the view's middle sample, rounded: a view from 100 to 200 gives 150.
        cursor_ = static_cast<int64_t>(std::nearbyint((viewStart_ + viewEnd_) / 2.0));
        ClearSelection();
        listener_->CursorMoved();
        listener_->Redraw(false);
        return false; // the key goes on to the main window
    case TKey::Tab:
        // On a mono document Tab is not consumed.
        if (!IsStereo())
            return false;
        // Both -> left -> right -> both; backwards with Shift.
        if (m.Shift)
            focus_ = focus_ == kChannelBoth ? kChannelRight : focus_ == kChannelRight ? kChannelLeft : kChannelBoth;
        else
            focus_ = focus_ == kChannelBoth ? kChannelLeft : focus_ == kChannelLeft ? kChannelRight : kChannelBoth;
        listener_->Redraw(false);
        return true;
    case TKey::Up:
    case TKey::Down:
        // Ctrl+Up/Down zooms the level; plain Up/Down zooms the time.
        if (m.Ctrl)
            key == TKey::Up ? ZoomInLevel() : ZoomOutLevel();
        else
            key == TKey::Up ? ZoomInTime() : ZoomOutTime();
        return true;
    case TKey::Space:
        if (m.Shift)
            listener_->PlayFromStart();
        else if (listener_->PlayerState() == TPlayerState::Playing)
            listener_->StopPlayback();
        else
            listener_->Play();
        return true;
    case TKey::Enter:
        listener_->PauseResume();
        return true;
    case TKey::Escape:
        // A paused player is resumed before it is stopped.
        if (listener_->PlayerState() == TPlayerState::Paused) {
            listener_->PauseResume();
            listener_->StopPlayback();
        } else if (listener_->PlayerState() == TPlayerState::Playing) {
            listener_->StopPlayback();
        } else if (sel_.Exists) {
            ClearSelection();
            listener_->Redraw(false);
        }
        return true;
    case TKey::F6:
        listener_->ToggleScrollPlayback();
        return true;
    case TKey::Other:
        break;
    }
    return false;
}

void TDocumentState::Wheel(int notches, TModifiers m) {
    if (busy_ || notches == 0)
        return;
    const bool down = notches > 0;
    if (m.Ctrl && m.Shift) {
        // Ctrl+Shift makes one fine cursor move per notch and never selects.
        for (int i = 0; i < std::abs(notches); ++i)
            MoveCursorOrSelect([&] { FineMove(1, down); }, false);
        return;
    }
    if (m.Alt) {
        for (int i = 0; i < std::abs(notches); ++i)
            ScrollView(0.1, down);
        return;
    }
    // Plain and Ctrl wheels count notches separately; a step every WheelSteps notches.
    int& count = m.Ctrl ? ctrlWheelCount_ : wheelCount_;
    const int steps = std::max(1, Cfg().WheelSteps);
    // With WheelSteps at 3, notches of +2 and then +2 bring the count to 4, so one step is taken
    // and 1 carries over.
    count += notches;
    while (std::abs(count) >= steps) {
        const bool stepDown = count > 0;
        count += stepDown ? -steps : steps;
        // Wheel down zooms time out, but with Ctrl it zooms the level in.
        if (m.Ctrl)
            stepDown ? ZoomInLevel() : ZoomOutLevel();
        else
            stepDown ? ZoomOutTime() : ZoomInTime();
    }
}

} // namespace tq
