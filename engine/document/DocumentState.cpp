/*
 * Keeps one document's editing state in step with its record, tracking sample count, view, zoom,
 * cursor, selection, focus and history, and reports each change to a listener that stands in for
 * the window. Every routine that changes the store ends in RefreshDataInfo, which recomputes the
 * derived values and clamps cursor, selection and view to the new length. New edits enter through
 * RecordStep, which runs a step under the busy flag and keeps the history free of failed steps.
 * The After* routines here place the view, cursor and selection once a step has changed the
 * samples.
 */
#include "engine/document/DocumentState.h"

#include "engine/diagnostics/EventLog.h"
#include "engine/document/TqStreams.h"
#include "engine/shell/Settings.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tq {

TDocumentState::TDocumentState() = default;
TDocumentState::~TDocumentState() = default;

void TDocumentState::SetListener(TDocumentListener* listener) {
    // A null listener falls back to the built-in default, so listener_ is never null and later
    // calls need no check.
    listener_ = listener ? listener : &defaultListener_;
}

// A null sink falls back to the built-in no-op sink, so Progress() can always be dereferenced.
void TDocumentState::SetProgress(TProgressSink* progress) { progress_ = progress ? progress : &noProgress_; }

TProgressSink& TDocumentState::Progress() const { return *progress_; }

void TDocumentState::SetBusy(bool busy) {
    busy_ = busy;
    listener_->BusyChanged(busy);
}

bool TDocumentState::Playing() const { return listener_->PlayerState() == TPlayerState::Playing; }

void TDocumentState::StopPlayback() {
    // An idle player is left alone and gets no stop request.
    if (listener_->PlayerState() != TPlayerState::Idle)
        listener_->StopPlayback();
}

void TDocumentState::AttachData(const TtqAudiodata& data) {
    data_ = data;
    zoomLevel_ = 0;
    // Recomputes length and zoom range for the new record and clamps the old cursor and selection
    // before the lines below reset them.
    RefreshDataInfo();
    zoomLevel_ = maxZoom_;
    viewStart_ = 0;
    viewEnd_ = sampleCount_;
    scrollPage_ = 1000;
    scrollPosition_ = 1;
    cursor_ = 0;
    sel_ = TSelRegion{};
    // Any time format in the settings above 2 is capped at 2.
    timeFormat_ = static_cast<TTimeFormat>(std::min<uint8_t>(Cfg().TimeFormat, 2));
    // A stereo record starts with both channels in focus, a mono one with the left channel.
    focus_ = IsStereo() ? kChannelBoth : kChannelLeft;
    history_.Reset();
    NotifyHistoryChanged();
    listener_->ChannelsChanged();
    listener_->ViewChanged();
}

void TDocumentState::ClearHistory() {
    history_.ClearHistory();
    NotifyHistoryChanged();
}

void TDocumentState::RefreshDataInfo() {
    sampleCount_ = tq::SampleCount(data_);
    maxZoom_ = tq::MaxZoomLevel(sampleCount_);
    scrollScale_ = tq::ScrollScale(sampleCount_);
    // Selection start is clamped first, and the end is then kept between it and the length, so a
    // shrunken store never leaves End before Start.
    zoomLevel_ = std::min(zoomLevel_, maxZoom_);
    cursor_ = std::clamp<int64_t>(cursor_, 0, sampleCount_);
    sel_.Start = std::clamp<int64_t>(sel_.Start, 0, sampleCount_);
    sel_.End = std::clamp<int64_t>(sel_.End, sel_.Start, sampleCount_);
    KeepViewInside();
}

void TDocumentState::SetChannelMode(uint8_t channelMode, uint8_t focus) {
    data_.ChannelMode = channelMode;
    // Mono mode always focuses the left channel; the given focus is used only for stereo (mode 1).
    focus_ = channelMode == 1 ? focus : kChannelLeft;
    RefreshDataInfo();
    listener_->ChannelsChanged();
    UpdateView();
}

void TDocumentState::SetSampleRate(int32_t sampleRate) {
    data_.SampleRate = sampleRate;
    listener_->ChannelsChanged();
}

std::filesystem::path TDocumentState::UndoBase() const {
    if (!data_.Store)
        return {};
    const std::filesystem::path store = data_.Store->FileName();
    // The next step number is appended to the store's stem in the store's own folder, for example
    // "dir/rec.raw" with step 3 gives "dir/rec_3".
    return store.parent_path() / (store.stem().string() + "_" + std::to_string(history_.NextStepNumber()));
}

void TDocumentState::SetTimeFormat(TTimeFormat format) {
    timeFormat_ = format;
    listener_->TimeFormatChanged();
    listener_->Redraw(false);
}

std::string TDocumentState::ZoomRatioReadout() const { return ZoomRatioText(zoomLevel_, sampleCount_ == 0); }

std::string TDocumentState::PositionReadout(int64_t position) const {
    // While a selection exists, the readout shows its length and ignores the position passed in.
    const int64_t value = sel_.Exists ? sel_.Length() : position;
    return PositionText(value, timeFormat_, data_.SampleRate, ViewLength(), zoomLevel_);
}

std::string TDocumentState::StartReadout() const {
    return PositionText(sel_.Exists ? sel_.Start : viewStart_, timeFormat_, data_.SampleRate, ViewLength(), zoomLevel_);
}

std::string TDocumentState::EndReadout() const {
    return PositionText(sel_.Exists ? sel_.End : viewEnd_, timeFormat_, data_.SampleRate, ViewLength(), zoomLevel_);
}

std::string TDocumentState::LongestZoomRatioReadout() const { return LongestZoomRatioText(maxZoom_); }

std::string TDocumentState::LongestPositionReadout() const {
    return LongestPositionText(sampleCount_, timeFormat_, data_.SampleRate);
}

void TDocumentState::SetCursor(int64_t cursor) { cursor_ = std::clamp<int64_t>(cursor, 0, sampleCount_); }

void TDocumentState::SetSelection(const TSelRegion& selection) {
    sel_ = selection;
    // A region given backwards is swapped first, so the clamping below keeps Start no later than
    // End.
    if (sel_.End < sel_.Start)
        std::swap(sel_.Start, sel_.End);
    sel_.Start = std::clamp<int64_t>(sel_.Start, 0, sampleCount_);
    sel_.End = std::clamp<int64_t>(sel_.End, 0, sampleCount_);
}

void TDocumentState::MakeSelection(bool notify) {
    // With notify false only the channel is set; Exists stays as it was and the listener is not
    // told.
    sel_.Channel = IsStereo() ? kChannelBoth : kChannelLeft;
    if (notify) {
        sel_.Exists = true;
        listener_->SelectionMade();
    }
}

void TDocumentState::ClearSelection() {
    sel_.Exists = false;
    sel_.OverEdge = false;
    sel_.Complete = false;
    listener_->SelectionCleared();
}

void TDocumentState::SelectAll() {
    sel_.Start = 0;
    sel_.End = sampleCount_;
    MakeSelection(true);
    listener_->Redraw(false);
}

void TDocumentState::SelectToEnd() {
    // The cursor is already clamped to 0..sampleCount_, so the region stays inside the document.
    sel_.Start = cursor_;
    sel_.End = sampleCount_;
    MakeSelection(true);
    listener_->Redraw(false);
}

void TDocumentState::SelectToStart() {
    sel_.Start = 0;
    sel_.End = cursor_;
    MakeSelection(true);
    listener_->Redraw(false);
}

bool TDocumentState::IsModified(const std::string& caption) const {
    return tq::IsModified(history_.HistoryRow(), data_, caption);
}

void TDocumentState::Refuse(const std::string& message) { listener_->ShowMessage(message); }

bool TDocumentState::CheckViewForRange() {
    // At least 11 frames must be in view; a shorter view shows the refusal text and gives false.
    if (ViewLength() > 10)
        return true;
    Refuse("Can not execute the operation");
    return false;
}

void TDocumentState::ReportError(const std::string& what, const std::string& error) {
    const std::string text = what + ": " + error;
    // The text is both logged and shown to the user.
    AddLine(text);
    listener_->ShowMessage(text);
}

std::string TDocumentState::FailureText(TStep& step, const std::exception& error) {
    std::string text = error.what();
    // Only a TStoreNotRestored error gets the kept file names appended; every other error keeps
    // its own text.
    if (!dynamic_cast<const TStoreNotRestored*>(&error))
        return text;
    for (const auto& file : step.KeepFiles())
        text += " The samples before the change stay in \"" + file.string() + "\".";
    return text;
}

bool TDocumentState::RecordStep(std::unique_ptr<TStep> step) {
    // While another step, undo or redo runs, or with no step or no store, nothing runs and the
    // history is untouched.
    if (busy_ || !step || !data_.Store)
        return false;
    StopPlayback();
    // The busy scope clears the flag on every return path, including the failure branch.
    TBusyScope busy(*this);
    TStep* running = step.get();
    // The caption is copied and a raw pointer kept because the history owns the step once it is
    // inserted.
    const std::string caption = running->Caption;
    history_.InsertStep(std::move(step));
    // The row just inserted is the one the failure branch deletes again.
    const int row = history_.HistoryRow();
    // The observer hears of the step before it runs, so a journal can record it even if Execute
    // never returns.
    if (observer_)
        observer_->StepStarting(*running, row);
    try {
        running->Execute(data_);
    } catch (const std::exception& error) {
        const std::string text = FailureText(*running, error);
        history_.DeleteStep(row);
        RefreshDataInfo();
        NotifyHistoryChanged();
        ReportError(caption, text);
        UpdateView();
        return false;
    }
    // Undone rows beyond the new step are dropped only after success.
    history_.DropUndoneRows();
    RefreshDataInfo();
    NotifyHistoryChanged();
    return true;
}

int TDocumentState::ZoomFromLength(int64_t length) const {
    // Returns the largest level whose window, 2 × 2^level, fits in the length: length 1000 has bit
    // width 10, giving level 8 (window 512); lengths below 4 give 0.
    if (length < 2)
        return 0;
    return std::max(0, static_cast<int>(std::bit_width(static_cast<uint64_t>(length))) - 2);
}

void TDocumentState::AfterMute() { listener_->Redraw(true); }

void TDocumentState::AfterTrimToEnd() {
    RefreshDataInfo();
    viewEnd_ = sampleCount_;
    // A view start at or past the new end falls back to 0, so the view then runs from the start to
    // the end.
    if (viewStart_ >= sampleCount_)
        viewStart_ = 0;
    zoomLevel_ = ZoomFromLength(ViewLength());
    cursor_ = viewEnd_;
    ClearSelection();
    UpdateView();
}

void TDocumentState::AfterTrimToStart() { ShowWholeTrimmed(false); }

void TDocumentState::AfterTrim() { ShowWholeTrimmed(true); }

void TDocumentState::ShowWholeTrimmed(bool cursorInMiddle) {
    RefreshDataInfo();
    SetView(0, sampleCount_);
    zoomLevel_ = ZoomFromLength(ViewLength());
    cursor_ = cursorInMiddle ? sampleCount_ / 2 : 0;
    ClearSelection();
    UpdateView();
}

void TDocumentState::AfterDelete() {
    // The selection still holds the deleted range; it is cleared only at the end.
    const int64_t a = sel_.Start;
    const int64_t b = sel_.End;
    const int64_t removed = b - a;
    // The rules look at the view as it was before the store shrank; RefreshDataInfo
    // would already have clamped it to the new length.
    const int64_t s = viewStart_;
    const int64_t e = viewEnd_;
    RefreshDataInfo();
    const int64_t total = sampleCount_;
    // The four cases exclude each other: a range inside the view only shortens it, even
    // when the shortened end then lies before the range's old end.
    if (a >= s && e >= b) {
        // For example view 100..500 with 200..300 deleted becomes 100..400.
        viewStart_ = s;
        viewEnd_ = e - removed;
    } else if (a < s && e < b) {
        // The deleted range covers the whole view, so the whole shortened document is shown.
        viewStart_ = 0;
        viewEnd_ = total;
    } else if (a >= s && b >= e) {
        viewStart_ = s;
        // The range starts in view and runs past its end, so the view stops where the range began.
        viewEnd_ = std::min(a, total);
    } else {
        // The range starts before the view: both ends shift back by its length; view 100..500 with
        // 50..150 deleted becomes 0..400.
        viewStart_ = std::max<int64_t>(0, s - removed);
        viewEnd_ = std::min(e - removed, total);
    }
    zoomLevel_ = ZoomFromLength(ViewLength());
    // The cursor lands where the deleted range began.
    cursor_ = std::clamp<int64_t>(a, 0, total);
    ClearSelection();
    UpdateView();
}

void TDocumentState::AfterInsert() {
    RefreshDataInfo();
    // After an undo or a shorter insert the view may reach past the end, so it is cut back, and a
    // view that then ends before its start starts from 0.
    if (viewEnd_ > sampleCount_)
        viewEnd_ = sampleCount_;
    if (viewEnd_ < viewStart_)
        viewStart_ = 0;
    // A view still empty at 0..0, as for a document that had no samples, grows to the whole
    // document.
    if (viewStart_ == 0 && viewEnd_ == 0)
        viewEnd_ = sampleCount_;
    zoomLevel_ = ZoomFromLength(ViewLength());
    ClearSelection();
    UpdateView();
}

void TDocumentState::AfterConvertMono() { SetChannelMode(0, kChannelLeft); }

void TDocumentState::AfterConvertStereo() { SetChannelMode(1, kChannelBoth); }

} // namespace tq
