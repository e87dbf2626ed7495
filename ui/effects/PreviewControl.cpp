/*
 * Drives a preview from one push button. Toggle starts the player on the configured output device
 * and latency, then a 20 ms timer calls Pump, which lets the player work on the UI thread and
 * drains its events. A Done or Error event, a second Toggle and destruction each end in Stop,
 * which halts the timer, stops the player, takes its queued events and restores the "Preview"
 * caption.
 */
#include "ui/effects/PreviewControl.h"

#include "engine/audio/AudioDevices.h"
#include "engine/audio/PreviewPlayer.h"
#include "engine/shell/Errors.h"
#include "engine/shell/Settings.h"
#include "ui/shell/Prompts.h"

#include <QPushButton>

namespace tq::ui {
namespace {

constexpr int kPumpMilliseconds = 20;

} // namespace

TPreviewControl::TPreviewControl(QPushButton& button, TPreviewPlayer* player, TPreviewSource* source,
                                 QWidget& dialog)
    : button_(button), player_(player), source_(source), dialog_(dialog) {
    pump_.setInterval(kPumpMilliseconds);
    connect(&pump_, &QTimer::timeout, this, &TPreviewControl::Pump);
}

TPreviewControl::~TPreviewControl() { Stop(); }

bool TPreviewControl::Playing() const { return Available() && player_->Playing(); }

void TPreviewControl::Toggle() {
    if (Playing())
        return Stop();
    // A start failure arrives as TError and is shown over the dialog, while the caption stays
    // "Preview" and the timer stays idle.
    try {
        player_->Start(*source_, ResolveDevice(OutputDevices(), Cfg().PlayerDevice), Cfg().PlayerLatency);
    } catch (const TError& error) {
        Warn(&dialog_, QString::fromStdString(error.what()));
        return;
    }
    button_.setText("Stop");
    pump_.start();
}

void TPreviewControl::Stop() {
    pump_.stop();
    if (Available()) {
        player_->Stop();
        player_->TakeEvents();
    }
    button_.setText("Preview");
}

void TPreviewControl::Pump() {
    player_->Pump();
    for (const TPlayerEvent& event : player_->TakeEvents()) {
        if (event.Kind == TPlayerEventKind::Done)
            return Stop();
        if (event.Kind == TPlayerEventKind::Error) {
            Stop();
            return Warn(&dialog_, QString::fromStdString(event.Text));
        }
    }
}

} // namespace tq::ui
