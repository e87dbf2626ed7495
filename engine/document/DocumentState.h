#pragma once

#include "engine/document/Audiodata.h"
#include "engine/document/DocumentListener.h"
#include "engine/document/History.h"
#include "engine/document/SelRegion.h"
#include "engine/document/TimeFormat.h"
#include "engine/shell/ProgressSink.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tq {

enum class TKey { Left, Right, Up, Down, PageUp, PageDown, Home, End, NumpadMinus, NumpadPlus,
                  Tab, Space, Enter, Escape, F6, Period, Backslash, Other };

struct TModifiers {
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
};

enum class TPointer { Beam, BeamLeft, BeamRight, SizeWE, PasteInsert, PasteMix, PasteOverwrite };

// A mouse event over a waveform pane: the pane (0 left, 1 right), the position in pane
// pixels and the pane's height; the pane width is the state's wave width.
struct TMouseEvent {
    int Pane = 0;
    int X = 0;
    int Y = 0;
    int PaneHeight = 0;
    TModifiers Modifiers;
    bool LeftDown = false;
};

// What the window does after a mouse event.
struct TMouseFeedback {
    TPointer Pointer = TPointer::Beam;
    bool StartDrag = false;      // begin dragging the selection out of the pane
    bool RepaintOtherPane = false; // the focus changed while selecting
};

// Follows the history of a document (the crash journal): told before a new step runs and
// after every change of the rows or of the current row. It must not raise: a journal that
// cannot be written never stops an edit.
class THistoryObserver {
public:
    virtual ~THistoryObserver() = default;
    virtual void StepStarting(const TStep& step, int row) = 0;
    virtual void HistoryChanged() = 0;
};

enum class TDragMode : uint8_t { None = 0, Insert = 1, Mix = 2, Overwrite = 3 };

// The state of one document window without the window: record, cursor, selection,
// channel focus, view, zoom, level scale, time format and history, with every rule over
// them. The window renders it and forwards keys, wheel and mouse to it.
class TDocumentState {
public:
    TDocumentState();
    ~TDocumentState();
    TDocumentState(const TDocumentState&) = delete;
    TDocumentState& operator=(const TDocumentState&) = delete;

    void SetListener(TDocumentListener* listener);
    void SetProgress(TProgressSink* progress);
    // nullptr: nobody follows the history.
    void SetHistoryObserver(THistoryObserver* observer) { observer_ = observer; }
    TProgressSink& Progress() const;
    // Width of the waveform area in pixels, for SampleToX and the pixel moves.
    void SetWaveWidth(int width) { width_ = width; }
    int WaveWidth() const { return width_; }

    // Binds a record (the store stays owned by the caller): whole view, cursor 0,
    // fresh history, focus by channel mode.
    void AttachData(const TtqAudiodata& data);
    TtqAudiodata GetData() const { return data_; }
    // Recomputes the derived values after the store changed and keeps cursor, selection,
    // zoom and view inside the document.
    void RefreshDataInfo();
    // Channel mode after a conversion; focus 0 for mono, the given one for stereo.
    void SetChannelMode(uint8_t channelMode, uint8_t focus);
    void SetSampleRate(int32_t sampleRate);

    int64_t SampleCount() const { return sampleCount_; }
    int MaxZoomLevel() const { return maxZoom_; }
    double ScrollScale() const { return scrollScale_; }
    bool IsStereo() const { return data_.ChannelMode == 1; }

    // Store base name and folder for undo files: "<temp>/<store base>_<n>".
    std::filesystem::path UndoBase() const;

    // View.
    int64_t ViewStart() const { return viewStart_; }
    int64_t ViewEnd() const { return viewEnd_; }
    int64_t ViewLength() const { return viewEnd_ - viewStart_; }
    int ZoomLevel() const { return zoomLevel_; }
    int LevelDivisor() const { return divisor_; }
    int LevelSteps() const { return levelSteps_; }
    int ScrollPage() const { return scrollPage_; }
    int ScrollPosition() const { return scrollPosition_; }
    void SetView(int64_t start, int64_t end);
    int64_t SampleToX(int64_t sample) const { return SampleToX(sample, width_); }
    int64_t XToSample(int64_t x) const { return XToSample(x, width_); }
    int64_t SampleToX(int64_t sample, int width) const;
    int64_t XToSample(int64_t x, int width) const;
    void ZoomInTime();
    void ZoomOutTime();
    void ZoomSelected();
    void ZoomOutFull();
    void ZoomInLevel();
    void ZoomOutLevel();
    void ScrollView(double fraction, bool forward);
    // The scroll bar moved to position (1..1000).
    void ScrollTo(int position);
    void UpdateView();

    // Time format and read-outs.
    TTimeFormat TimeFormat() const { return timeFormat_; }
    void SetTimeFormat(TTimeFormat format);
    std::string ZoomRatioReadout() const;
    // The selection length while one exists, else the position given (cursor or play line).
    std::string PositionReadout(int64_t position) const;
    std::string StartReadout() const;
    std::string EndReadout() const;
    // The longest texts the read-outs can show for this document in its time format.
    std::string LongestZoomRatioReadout() const;
    std::string LongestPositionReadout() const;

    // Cursor and selection.
    int64_t Cursor() const { return cursor_; }
    void SetCursor(int64_t cursor);
    const TSelRegion& Selection() const { return sel_; }
    void SetSelection(const TSelRegion& selection);
    uint8_t ChannelFocus() const { return focus_; }
    void SetChannelFocus(uint8_t focus) { focus_ = focus; }
    void MakeSelection(bool notify);
    void ClearSelection();
    void SelectAll();
    void SelectToStart();
    void SelectToEnd();
    void MoveCursorSamples(int64_t n, bool right);
    void MoveCursorPixels(int64_t n, bool right);
    void MovePage(bool whole, bool right);
    void GoToStart();
    void GoToEnd();

    // Keys and wheel; returns whether the key was handled (consumed).
    bool HandleKey(TKey key, TModifiers modifiers);
    // notches > 0 is the wheel turned down (towards the user).
    void Wheel(int notches, TModifiers modifiers);

    // Mouse over a pane.
    TMouseFeedback MouseDown(const TMouseEvent& event);
    TMouseFeedback MouseMove(const TMouseEvent& event);
    void MouseUp(const TMouseEvent& event);
    void DoubleClick();
    TDragMode DragMode() const { return dragMode_; }
    void EndDrag();

    // History.
    THistory& History() { return history_; }
    const THistory& History() const { return history_; }
    bool CanUndo() const { return !busy_ && history_.HistoryRow() > 0; }
    bool CanRedo() const { return !busy_ && history_.HistoryRow() < history_.HistoryCount() - 1; }
    // Each returns whether the step moved; an error is shown and logged and leaves the
    // current row where it was.
    bool Undo();
    bool Redo();
    bool IsModified(const std::string& caption) const;
    // Frees every step (after a save); "Original" becomes current.
    void ClearHistory();

    // Runs a new step: stops playback, adds it to the history and executes it. A step
    // that fails is removed again, so the history never holds a half-done step, and the
    // undone rows it would have replaced stay redoable.
    bool RecordStep(std::unique_ptr<TStep> step);
    bool Busy() const { return busy_; }
    bool CanClose() const { return !busy_; }
    // Shows the refusal and returns false when the view is 10 frames or shorter.
    bool CheckViewForRange();
    void Refuse(const std::string& message);

    // After-change routines that steps call when they are done.
    void AfterMute();
    void AfterTrimToEnd();
    void AfterTrimToStart();
    void AfterTrim();
    void AfterDelete();
    void AfterInsert();
    void AfterConvertMono();
    void AfterConvertStereo();
    // After a step changed the sample rate: the new rate, nothing selected, and view and
    // cursor scaled by the step's rate ratio from the view it saved.
    void AfterResample(const TStep& step);
    // After a length-changing effect ran (first run or redo): the selection spans the
    // result, the cursor at its end, the view end moved by the change unless it was at
    // the document's end. viewAtEnd: whether it was before the run.
    void AfterResize(const TStep& step, bool viewAtEnd);

private:
    // Marks the document busy while a step, undo or redo runs.
    class TBusyScope {
    public:
        explicit TBusyScope(TDocumentState& state) : state_(state) { state_.SetBusy(true); }
        ~TBusyScope() { state_.SetBusy(false); }
        TBusyScope(const TBusyScope&) = delete;
        TBusyScope& operator=(const TBusyScope&) = delete;

    private:
        TDocumentState& state_;
    };

    // Runs an undo or redo as a busy step; an error is shown and logged and leaves the
    // current row, success makes row current.
    bool MoveInHistory(const char* failure, int row, const std::function<void()>& apply);
    void ApplyUndoRule(TStep& step);
    void ApplyRedoRule(TStep& step);
    // Selection, cursor and focus as the step saved them, then its undo or redo.
    void RunWithStepSelection(TStep& step, bool undo);
    void ApplyConversionRule(TStep& step, bool undo);
    // View and cursor after a change of sample rate; the player and layout follow it.
    void ShowResampled(int64_t viewStart, int64_t viewEnd, int64_t cursor);
    // After a trim: the whole document, nothing selected, the cursor at the start or in
    // the middle.
    void ShowWholeTrimmed(bool cursorInMiddle);
    void RestoreSelectionAndCursor(const TStep& step);
    void FocusFromSelection();
    void ReportError(const std::string& what, const std::string& error);
    // The error's text; when the store could not be put back, the step's files are kept
    // (they hold the old samples) and named.
    static std::string FailureText(TStep& step, const std::exception& error);
    void KeepViewInside();
    void ShiftViewTo(int64_t start);
    void ViewCursorIntoSight();
    void KeyboardSelect(const std::function<void()>& move);
    void FineMove(int64_t n, bool right);
    void MoveCursorOrSelect(const std::function<void()>& move, bool select);
    int ZoomFromLength(int64_t length) const;
    void DragSelect(int x);
    int32_t ColumnOf(int64_t sample) const;
    void UpdateSelectionColumns();
    bool PaneHoldsSelection(int pane) const;
    TMouseFeedback PointerByHeight(const TMouseEvent& event, TMouseFeedback feedback);
    void StopPlayback();
    void SetBusy(bool busy);
    void NotifyHistoryChanged() const {
        if (observer_)
            observer_->HistoryChanged();
    }
    bool Playing() const;

    TDocumentListener defaultListener_;
    TDocumentListener* listener_ = &defaultListener_;
    TNoProgress noProgress_;
    TProgressSink* progress_ = &noProgress_;

    TtqAudiodata data_;
    int64_t sampleCount_ = 0;
    int maxZoom_ = 0;
    double scrollScale_ = 0.0;

    int64_t viewStart_ = 0;
    int64_t viewEnd_ = 0;
    int zoomLevel_ = 0;
    int divisor_ = 65536;
    int levelSteps_ = 0;
    int scrollPage_ = 1000;
    int scrollPosition_ = 1;
    int width_ = 1000;
    TTimeFormat timeFormat_ = TTimeFormat::Samples;

    int64_t cursor_ = 0;
    int64_t keyboardAnchor_ = 0;
    TSelRegion sel_;
    uint8_t focus_ = kChannelBoth;
    uint8_t previousFocus_ = kChannelBoth;

    // Mouse: the fixed end of a selection being dragged, the press column.
    int64_t dragAnchor_ = 0;
    int pressX_ = 0;
    bool selecting_ = false;
    bool dragArmed_ = false;
    bool overStartEdge_ = false;
    TDragMode dragMode_ = TDragMode::None;

    int wheelCount_ = 0;
    int ctrlWheelCount_ = 0;

    THistory history_;
    THistoryObserver* observer_ = nullptr;
    bool busy_ = false;
};

} // namespace tq
