#pragma once

#include <string>

namespace tq {

enum class TPlayerState { Idle, Playing, Paused };

// What the document state tells the window, the main window and the player. Every
// method has a do-nothing default so tests and the command-line tool implement only
// what they watch.
class TDocumentListener {
public:
    virtual ~TDocumentListener() = default;

    // The player: every store-changing command, undo and redo stops it first, playing or
    // paused, because the player reads the store through its own handle.
    virtual TPlayerState PlayerState() const { return TPlayerState::Idle; }
    virtual void StopPlayback() {}
    virtual void Play() {}
    virtual void PlayFromStart() {}
    virtual void PauseResume() {}
    virtual void ToggleScrollPlayback() {}

    // Channel mode or sample rate changed: the player and the layout follow.
    virtual void ChannelsChanged() {}
    // A step, undo or redo started (true) or ended (false).
    virtual void BusyChanged(bool) {}
    virtual void SelectionMade() {}
    virtual void SelectionCleared() {}
    // View, zoom or scroll bar changed (UpdateView); the window redraws fully.
    virtual void ViewChanged() {}
    // Cursor, selection or focus changed; force asks for the waveform to be drawn anew.
    virtual void Redraw(bool /*force*/) {}
    virtual void TimeFormatChanged() {}
    // The cursor moved or the selection was removed by a key (the analyser follows).
    virtual void CursorMoved() {}
    // A refusal ("Can not execute the operation") or an error text.
    virtual void ShowMessage(const std::string&) {}
};

} // namespace tq
