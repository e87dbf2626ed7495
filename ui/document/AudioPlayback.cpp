// Playback of a document window: the player, the 40 ms tick with play line, scrolling
// and level meter, and the output's events.
#include "ui/document/TfmAudio.h"

#include "engine/audio/AudioDevices.h"
#include "engine/diagnostics/Capture.h"
#include "engine/diagnostics/EventLog.h"
#include "engine/shell/Settings.h"
#include "ui/document/WavePane.h"
#include "ui/shell/Prompts.h"


namespace tq::ui {
namespace {



// Rewind and fast forward move by half a second.
int64_t JumpFrames(const TDocumentState& state) { return state.GetData().SampleRate / 2; }

} // namespace

// Any player status other than playing or paused counts as idle.
TPlayerState TfmAudio::PlayerState() const {
    switch (player_.Status()) {
    case TPlayerStatus::Playing:
        return TPlayerState::Playing;
    case TPlayerStatus::Paused:
        return TPlayerState::Paused;
    default:
        return TPlayerState::Idle;
    }
}

// The play line shows only when the view spans more than half a second. For example, at 44100 Hz
// the view must be longer than 22050 frames.
bool TfmAudio::ShowsPlayLine() const {
    return PlayerState() != TPlayerState::Idle && state_.ViewLength() * 2 > state_.GetData().SampleRate;
}

// Device and latency are read from the settings on every start. A mono document always plays with
// left-channel focus. Capture stays suspended for the whole playback and is resumed by
// AudioOutDone, by an error event, or right here if Play throws. A failed start leaves
// playPosition_ and tick_ untouched.
void TfmAudio::StartPlayer(int64_t start, int64_t end) {
    player_.SetDevice(ResolveDevice(OutputDevices(), Cfg().PlayerDevice), Cfg().PlayerLatency);
    player_.SetChannelFocus(state_.IsStereo() ? state_.ChannelFocus() : kChannelLeft);
    SuspendCapture();
    try {
        player_.Play(start, end);
    } catch (const std::exception& error) {
        ResumeCapture();
        emit LevelsChanged(0, 0);
        Warn(this, error.what());
        return;
    }
    playPosition_ = start;
    tick_ = 0;
}

// Playback starts only from idle and only with samples. A selection plays from its start to its
// end; otherwise play runs from the cursor to the end, shown by −1. playStart_ is where the cursor
// goes back when playback is done.
void TfmAudio::Play() {
    if (!store_ || state_.SampleCount() == 0 || PlayerState() == TPlayerState::Playing)
        return;
    if (PlayerState() == TPlayerState::Paused)
        return;
    const TSelRegion& sel = state_.Selection();
    if (sel.Exists) {
        playStart_ = sel.Start;
        StartPlayer(sel.Start, sel.End);
    } else {
        playStart_ = state_.Cursor();
        StartPlayer(state_.Cursor(), -1);
    }
}

// Plays the whole document from frame 0, but the cursor still returns to where it was.
void TfmAudio::PlayFromStart() {
    if (!store_ || state_.SampleCount() == 0 || PlayerState() != TPlayerState::Idle)
        return;
    playStart_ = state_.Cursor();
    StartPlayer(0, -1);
}

void TfmAudio::PauseResume() {
    if (PlayerState() == TPlayerState::Playing) {
        // Paused output has no level, so the meters are set to zero.
        player_.Pause();
        emit LevelsChanged(0, 0);
    } else if (PlayerState() == TPlayerState::Paused) {
        player_.Resume();
    }
}

void TfmAudio::StopPlay() {
    if (PlayerState() == TPlayerState::Idle)
        return;
    // The stopped player may not report Done, so the cleanup runs here directly.
    player_.Stop();
    AudioOutDone();
}

// Jumps work only while playing, not while paused.
void TfmAudio::Rewind() {
    if (PlayerState() == TPlayerState::Playing)
        player_.Jump(-JumpFrames(state_));
}

void TfmAudio::FastForward() {
    if (PlayerState() == TPlayerState::Playing)
        player_.Jump(JumpFrames(state_));
}

// The volume is handed to the player unchanged, in hundredths of a decibel.
void TfmAudio::SetVolume(int hundredthsDb) { player_.SetVolume(hundredthsDb); }

// Cfg() holds the setting for every window, so this toggles scroll playback in all documents.
void TfmAudio::ToggleScrollPlayback() { Cfg().ScrollPlayback = !Cfg().ScrollPlayback; }

// Runs for every end of playback: capture resumes, the cursor returns to playStart_, and the
// meters are zeroed.
void TfmAudio::AudioOutDone() {
    ResumeCapture();
    state_.SetCursor(playStart_);
    Redraw(false);
    emit LevelsChanged(0, 0);
    AddLine("audio done");
}

// Called on this window's thread through the queued wakeup; it drains every event the player has
// collected since the last call.
void TfmAudio::TakePlayerEvents() {
    for (const auto& event : player_.TakeEvents()) {
        switch (event.Kind) {
        case TPlayerEventKind::Done:
            AudioOutDone();
            break;
        case TPlayerEventKind::Underrun:
            AddLine("Play Underrun");
            break;
        case TPlayerEventKind::Error:
            emit LevelsChanged(0, 0);
            Warn(this, QString::fromStdString(event.Text));
            ResumeCapture();
            break;
        }
    }
}

// Runs every 40 ms from timer1_ and does nothing unless playing.
void TfmAudio::PlayerTick() {
    if (PlayerState() != TPlayerState::Playing)
        return;
    // A cursor moved during playback becomes the return point.
    playStart_ = state_.Cursor();
    playPosition_ = player_.Position();
    if (state_.IsStereo())
        player_.SetChannelFocus(state_.ChannelFocus());
    const int64_t viewStart = state_.ViewStart();
    const int64_t viewEnd = state_.ViewEnd();
    // With scrolling off, or with the play position inside the view, only the picture and
    // read-outs update.
    if (!Cfg().ScrollPlayback || (playPosition_ >= viewStart && playPosition_ <= viewEnd)) {
        Redraw(false);
        ShowReadouts(playPosition_);
    } else {
        const int64_t length = viewEnd - viewStart;
        // Past the view's end, the view moves on by one view length; before its start, the view
        // starts at the play position. Either start is clamped so the view fits the document. For
        // example, view 0–1000, position 1200, 1500 samples: start 1000 is clamped to 500, giving
        // view 500–1500.
        int64_t start = playPosition_ > viewEnd ? viewStart + length : playPosition_;
        start = std::min(start, state_.SampleCount() - length);
        state_.SetView(std::max<int64_t>(0, start), std::max<int64_t>(0, start) + length);
        state_.UpdateView();
    }
    // The meters update every third tick, about every 120 ms. A mono document shows the left peak
    // on both meters.
    if (++tick_ % 3 == 0) {
        const TPeaks peaks = player_.Peaks();
        emit LevelsChanged(peaks.Left, state_.IsStereo() ? peaks.Right : peaks.Left);
    }

}

} // namespace tq::ui
