/*
 * Undoes and redoes history steps and puts the document back into the state each step expects.
 * Undo and Redo pick the target row and hand a rule to MoveInHistory, which stops playback, marks
 * the document busy and moves the current row only when the rule succeeded. The rule chosen by the
 * step's restore rule decides whether the saved selection, cursor, focus, view or sample rate is
 * restored before or after the step's own undo or redo changes the store. The resize and resample
 * paths share AfterResize and AfterResample with the routines used after a first run.
 */
#include "engine/document/DocumentState.h"

#include "engine/diagnostics/Capture.h"

#include <algorithm>
#include <cmath>

namespace tq {

void TDocumentState::RestoreSelectionAndCursor(const TStep& step) {
    SetSelection(step.Selection);
    // The saved cursor is clamped to the current length so that it can never point past the
    // document.
    cursor_ = std::clamp<int64_t>(step.CursorPos, 0, sampleCount_);
}

void TDocumentState::FocusFromSelection() {
    // Mono documents keep their focus; a stereo one takes its focus from the selection's channel.
    if (IsStereo())
        focus_ = sel_.Channel;
}

bool TDocumentState::Undo() {
    // Row 0 has no step: a second Ctrl+Z before the command is disabled does nothing.
    if (!CanUndo())
        return false;
    // The step at the current row is the one undone, and the row before it becomes current.
    const int row = history_.HistoryRow();
    return MoveInHistory("Undo failed", row - 1, [&] { ApplyUndoRule(*history_.StepAt(row)); });
}

bool TDocumentState::Redo() {
    if (!CanRedo())
        return false;
    // The step just after the current row is the one redone, and that row becomes current.
    const int row = history_.HistoryRow() + 1;
    return MoveInHistory("Redo failed", row, [&] { ApplyRedoRule(*history_.StepAt(row)); });
}

bool TDocumentState::MoveInHistory(const char* failure, int row, const std::function<void()>& apply) {
    StopPlayback();
    // The capture suspension and busy scope stay active until the call returns, on both outcomes.
    TCaptureSuspension capture;
    TBusyScope busy(*this);
    try {
        apply();
        // Only an undo or redo that succeeded moves the current row.
        history_.SetHistoryRow(row);
    } catch (const std::exception& error) {
        // A failure leaves the current row as it was and does not notify the observer; the state
        // is only re-clamped and the view redrawn.
        ReportError(failure, error.what());
        RefreshDataInfo();
        UpdateView();
        return false;
    }
    RefreshDataInfo();
    NotifyHistoryChanged();
    return true;
}

void TDocumentState::RunWithStepSelection(TStep& step, bool undo) {
    RestoreSelectionAndCursor(step);
    FocusFromSelection();
    if (undo)
        step.Undo(data_);
    else
        step.Redo(data_);
}

void TDocumentState::ApplyConversionRule(TStep& step, bool undo) {
    RunWithStepSelection(step, undo);
    // Undoing Convert to mono or redoing Convert to stereo leaves a stereo document.
    const bool stereo = (step.Rule() == TRestoreRule::ConvertMono) == undo;
    // Mono always focuses the left channel; stereo reached by undo gets the channel the step
    // saved, and stereo reached by redo gets both.
    const uint8_t focus = !stereo ? kChannelLeft : undo ? step.SavedChannelSelection() : kChannelBoth;
    SetChannelMode(stereo ? 1 : 0, focus);
}

void TDocumentState::ShowResampled(int64_t viewStart, int64_t viewEnd, int64_t cursor) {
    SetView(viewStart, viewEnd);
    // The view is set first because the cursor and zoom are derived from the already clamped view.
    cursor_ = std::clamp<int64_t>(cursor, 0, sampleCount_);
    zoomLevel_ = ZoomFromLength(ViewLength());
    UpdateView();
    listener_->ChannelsChanged();
}

void TDocumentState::AfterResample(const TStep& step) {
    const TSavedView view = step.SavedView();
    // The saved view is read before the rate changes, and RefreshDataInfo runs before scaling so
    // that the scaled end can be capped at the new length.
    data_.SampleRate = step.NewRate();
    RefreshDataInfo();
    ClearSelection();
    // A ratio of zero or less counts as 1, so positions stay as saved. With ratio 2, view
    // 1000..3000 becomes 500..1500.
    const double ratio = step.RateRatio() > 0 ? step.RateRatio() : 1.0;
    auto scaled = [&](int64_t value) { return static_cast<int64_t>(std::nearbyint(value / ratio)); };
    ShowResampled(scaled(view.Start), std::min(scaled(view.End), sampleCount_), scaled(step.CursorPos));
}

void TDocumentState::AfterResize(const TStep& step, bool viewAtEnd) {
    // The step's selection still has the old length, and that length gives the change: selection
    // 100..300 with a new length of 500 moves the view end by 300 and gives selection 100..600,
    // cursor 600.
    sel_ = step.Selection;
    RefreshDataInfo();
    const int64_t newLength = step.NewLength();
    if (!viewAtEnd)
        viewEnd_ += newLength - sel_.Length();
    sel_.End = std::min(sel_.Start + newLength, sampleCount_);
    cursor_ = sel_.End;
    KeepViewInside();
    zoomLevel_ = ZoomFromLength(ViewLength());
    UpdateView();
}

void TDocumentState::ApplyUndoRule(TStep& step) {
    switch (step.Rule()) {
    case TRestoreRule::InPlace:
        RunWithStepSelection(step, true);
        break;
    case TRestoreRule::TrimEnds:
        FocusFromSelection();
        step.Undo(data_);
        RefreshDataInfo();
        cursor_ = std::clamp<int64_t>(step.CursorPos, 0, sampleCount_);
        listener_->Redraw(false);
        break;
    case TRestoreRule::Trim:
        FocusFromSelection();
        step.Undo(data_);
        RefreshDataInfo();
        RestoreSelectionAndCursor(step);
        listener_->Redraw(false);
        break;
    case TRestoreRule::Delete:
        step.Undo(data_);
        RefreshDataInfo();
        RestoreSelectionAndCursor(step);
        // The view grows by the restored range so that it shows as much as before the delete;
        // KeepViewInside then caps it at the length.
        viewEnd_ += sel_.Length();
        KeepViewInside();
        zoomLevel_ = ZoomFromLength(ViewLength());
        UpdateView();
        break;
    case TRestoreRule::Insert:
        step.Undo(data_);
        RefreshDataInfo();
        // An undo that leaves the document empty puts the cursor at 0.
        if (sampleCount_ == 0)
            cursor_ = 0;
        break;
    case TRestoreRule::Resize: {
        step.Undo(data_);
        RestoreSelectionAndCursor(step);
        FocusFromSelection();
        RefreshDataInfo();
        const TSavedView view = step.SavedView();
        SetView(view.Start, view.End);
        // The saved zoom is capped at the current maximum level.
        zoomLevel_ = std::min(view.ZoomLevel, maxZoom_);
        UpdateView();
        break;
    }
    case TRestoreRule::Resample: {
        step.Undo(data_);
        SetSelection(step.Selection);
        // The old rate is put back before RefreshDataInfo, so the values derived below follow the
        // restored record.
        data_.SampleRate = step.OldRate();
        RefreshDataInfo();
        FocusFromSelection();
        const TSavedView view = step.SavedView();
        ShowResampled(view.Start, view.End, step.CursorPos);
        break;
    }
    case TRestoreRule::ConvertMono:
    case TRestoreRule::ConvertStereo:
        ApplyConversionRule(step, true);
        break;
    }
}

void TDocumentState::ApplyRedoRule(TStep& step) {
    switch (step.Rule()) {
    case TRestoreRule::InPlace:
        RunWithStepSelection(step, false);
        break;
    case TRestoreRule::TrimEnds:
    case TRestoreRule::Insert:
        FocusFromSelection();
        cursor_ = std::clamp<int64_t>(step.CursorPos, 0, sampleCount_);
        step.Redo(data_);
        break;
    case TRestoreRule::Trim:
    case TRestoreRule::Delete:
        SetSelection(step.Selection);
        FocusFromSelection();
        cursor_ = std::clamp<int64_t>(step.CursorPos, 0, sampleCount_);
        step.Redo(data_);
        break;
    case TRestoreRule::Resize: {
        // Whether the view reached the end has to be read before the redo changes the length.
        const bool viewAtEnd = viewEnd_ == sampleCount_;
        RunWithStepSelection(step, false);
        AfterResize(step, viewAtEnd);
        break;
    }
    case TRestoreRule::Resample: {
        RunWithStepSelection(step, false);
        AfterResample(step);
        break;
    }
    case TRestoreRule::ConvertMono:
    case TRestoreRule::ConvertStereo:
        ApplyConversionRule(step, false);
        break;
    }
}

} // namespace tq
