#include "engine/document/DocumentState.h"

#include "engine/diagnostics/Capture.h"

#include <algorithm>
#include <cmath>

namespace tq {

void TDocumentState::RestoreSelectionAndCursor(const TStep& step) {
    SetSelection(step.Selection);
    cursor_ = std::clamp<int64_t>(step.CursorPos, 0, sampleCount_);
}

void TDocumentState::FocusFromSelection() {
    if (IsStereo())
        focus_ = sel_.Channel;
}

bool TDocumentState::Undo() {
    // Row 0 has no step: a second Ctrl+Z before the command is disabled does nothing.
    if (!CanUndo())
        return false;
    StopPlayback();
    TCaptureSuspension capture;
    TBusyScope busy(*this);
    const int row = history_.HistoryRow();
    try {
        ApplyUndoRule(*history_.StepAt(row));
        history_.SetHistoryRow(row - 1);
    } catch (const std::exception& error) {
        ReportError("Undo failed", error);
        RefreshDataInfo();
        UpdateView();
        return false;
    }
    RefreshDataInfo();
    return true;
}

bool TDocumentState::Redo() {
    if (!CanRedo())
        return false;
    StopPlayback();
    TBusyScope busy(*this);
    const int row = history_.HistoryRow() + 1;
    try {
        ApplyRedoRule(*history_.StepAt(row));
        // Only a redo that succeeded moves the current row.
        history_.SetHistoryRow(row);
    } catch (const std::exception& error) {
        ReportError("Redo failed", error);
        RefreshDataInfo();
        UpdateView();
        return false;
    }
    RefreshDataInfo();
    return true;
}

void TDocumentState::ApplyUndoRule(TStep& step) {
    switch (step.Rule()) {
    case TRestoreRule::InPlace:
        RestoreSelectionAndCursor(step);
        FocusFromSelection();
        step.Undo(data_);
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
        viewEnd_ += sel_.Length();
        KeepViewInside();
        zoomLevel_ = ZoomFromLength(ViewLength());
        UpdateView();
        break;
    case TRestoreRule::Insert:
        step.Undo(data_);
        RefreshDataInfo();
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
        zoomLevel_ = std::min(view.ZoomLevel, maxZoom_);
        UpdateView();
        break;
    }
    case TRestoreRule::Resample: {
        step.Undo(data_);
        SetSelection(step.Selection);
        data_.SampleRate = step.OldRate();
        RefreshDataInfo();
        const TSavedView view = step.SavedView();
        SetView(view.Start, view.End);
        cursor_ = std::clamp<int64_t>(step.CursorPos, 0, sampleCount_);
        FocusFromSelection();
        zoomLevel_ = ZoomFromLength(ViewLength());
        UpdateView();
        listener_->ChannelsChanged();
        break;
    }
    case TRestoreRule::ConvertMono:
    case TRestoreRule::ConvertStereo: {
        RestoreSelectionAndCursor(step);
        FocusFromSelection();
        step.Undo(data_);
        const bool wasMono = step.Rule() == TRestoreRule::ConvertMono;
        SetChannelMode(wasMono ? 1 : 0, wasMono ? step.SavedChannelSelection() : kChannelLeft);
        break;
    }
    }
}

void TDocumentState::ApplyRedoRule(TStep& step) {
    switch (step.Rule()) {
    case TRestoreRule::InPlace:
        RestoreSelectionAndCursor(step);
        FocusFromSelection();
        step.Redo(data_);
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
        RestoreSelectionAndCursor(step);
        FocusFromSelection();
        const bool viewAtEnd = viewEnd_ == sampleCount_;
        step.Redo(data_);
        RefreshDataInfo();
        const int64_t newLength = step.NewLength();
        if (!viewAtEnd)
            viewEnd_ += newLength - sel_.Length();
        sel_.End = std::min(sel_.Start + newLength, sampleCount_);
        cursor_ = sel_.End;
        KeepViewInside();
        zoomLevel_ = ZoomFromLength(ViewLength());
        UpdateView();
        break;
    }
    case TRestoreRule::Resample: {
        RestoreSelectionAndCursor(step);
        FocusFromSelection();
        const TSavedView view = step.SavedView();
        const int64_t savedCursor = step.CursorPos;
        step.Redo(data_);
        data_.SampleRate = step.NewRate();
        RefreshDataInfo();
        ClearSelection();
        const double ratio = step.RateRatio() > 0 ? step.RateRatio() : 1.0;
        auto scaled = [&](int64_t value) { return static_cast<int64_t>(std::nearbyint(value / ratio)); };
        SetView(scaled(view.Start), std::min(scaled(view.End), sampleCount_));
        cursor_ = std::clamp<int64_t>(scaled(savedCursor), 0, sampleCount_);
        zoomLevel_ = ZoomFromLength(ViewLength());
        UpdateView();
        listener_->ChannelsChanged();
        break;
    }
    case TRestoreRule::ConvertMono:
    case TRestoreRule::ConvertStereo: {
        RestoreSelectionAndCursor(step);
        FocusFromSelection();
        step.Redo(data_);
        const bool toMono = step.Rule() == TRestoreRule::ConvertMono;
        SetChannelMode(toMono ? 0 : 1, toMono ? kChannelLeft : kChannelBoth);
        break;
    }
    }
}

} // namespace tq
