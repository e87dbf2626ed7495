/*
 * Drives one PortAudio output stream for a player. Start opens and starts it, Callback runs the
 * fill on the audio thread for each block and notes the block in the timeline, and Finished
 * reports the stream's end. Events go into a mutex-guarded queue that wakes the owner; TakeEvents
 * hands them over and closes a stream that finished or failed on the owner's thread. The stopping_
 * flag decides whether Finished still queues Done: Stop and Fail set it first, so Done is queued
 * only for a stream that completes by itself.
 */
#include "engine/audio/AudioOutput.h"

#include "engine/audio/PeakMeter.h"
#include "engine/shell/Errors.h"

#include <algorithm>
#include <chrono>
#include <portaudio.h>

namespace tq {
namespace {

void RaiseOutputError(PaError error) {
    throw TError(TErrorKind::Io, std::string("Audio output error: ") + Pa_GetErrorText(error));
}

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

TAudioOutput::TAudioOutput(TFill fill) : fill_(std::move(fill)) {}

TAudioOutput::~TAudioOutput() { CloseStream(); }

void TAudioOutput::SetDevice(int device, uint16_t latencyMs) {
    device_ = device;
    latencyMs_ = latencyMs;
}

void TAudioOutput::SetVolume(int hundredthsDb) { volume_ = VolumeGain(hundredthsDb); }

void TAudioOutput::Start(int channels, int sampleRate, int64_t startFrame) {
    // An open stream is aborted here, not drained.
    CloseStream();
    // What the last stream reported and its owner has not taken yet (its Done) would
    // otherwise close the new one.
    {
        std::lock_guard lock(eventsMutex_);
        events_.clear();
    }
    if (!system_.Ready())
        throw TError(TErrorKind::Io, "Audio output error: " + system_.ErrorText());
    // A stored device number that is no longer below the device count is refused before opening.
    const PaDeviceIndex device = device_ >= 0 ? device_ : Pa_GetDefaultOutputDevice();
    if (device == paNoDevice || device >= Pa_GetDeviceCount())
        throw TError(TErrorKind::Io, "Audio output error: no output device");

    PaStreamParameters out{};
    out.device = device;
    out.channelCount = channels;
    out.sampleFormat = paInt16;
    // Milliseconds become seconds: the default 200 suggests 0.2 s.
    out.suggestedLatency = latencyMs_ / 1000.0;
    PaStream* stream = nullptr;
    // Callback is declared with plain pointers and unsigned long, so it is cast to the library's
    // callback type.
    PaError error = Pa_OpenStream(&stream, nullptr, &out, sampleRate, paFramesPerBufferUnspecified, paClipOff,
                                  reinterpret_cast<PaStreamCallback*>(&TAudioOutput::Callback), this);
    if (error != paNoError)
        RaiseOutputError(error);
    stream_ = stream;
    // Finished runs however the stream stops: paComplete, paAbort, or a stop or abort call.
    Pa_SetStreamFinishedCallback(stream, &TAudioOutput::Finished);

    channels_ = channels;
    // The timeline and flags are set before Pa_StartStream because the callback may run as soon as
    // the stream starts.
    timeline_.Reset(startFrame, sampleRate);
    stopping_ = false;
    running_ = true;
    error = Pa_StartStream(stream);
    if (error != paNoError) {
        // A stream that opened but would not start is closed, so stream_ is cleared and running_
        // returns to false.
        CloseStream();
        RaiseOutputError(error);
    }
}

void TAudioOutput::Stop() {
    if (!stream_)
        return;
    stopping_ = true;
    CloseStream();
}

int64_t TAudioOutput::HeardFrame() const { return timeline_.FrameAt(SteadySeconds()); }

void TAudioOutput::Queue(TPlayerEvent event) {
    {
        std::lock_guard lock(eventsMutex_);
        events_.push_back(std::move(event));
    }
    Wake();
}

void TAudioOutput::Fail(const std::string& text) {
    stopping_ = true;
    Queue({TPlayerEventKind::Error, text});
}

void TAudioOutput::Wake() {
    // The callback is copied under the lock and called outside it, so a wakeup that calls
    // TakeEvents or SetWakeup does not deadlock on the non-recursive mutex.
    std::function<void()> wakeup;
    {
        std::lock_guard lock(eventsMutex_);
        wakeup = wakeup_;
    }
    if (wakeup)
        wakeup();
}

std::vector<TPlayerEvent> TAudioOutput::TakeEvents() {
    std::vector<TPlayerEvent> events;
    {
        std::lock_guard lock(eventsMutex_);
        events.swap(events_);
    }
    // A stream that played out stays open until its owner's thread closes it.
    for (const auto& event : events)
        if (event.Kind != TPlayerEventKind::Underrun)
            CloseStream(event.Kind == TPlayerEventKind::Done);
    return events;
}

void TAudioOutput::SetWakeup(std::function<void()> wakeup) {
    std::lock_guard lock(eventsMutex_);
    wakeup_ = std::move(wakeup);
}

void TAudioOutput::CloseStream(bool drain) {
    if (!stream_)
        return;
    auto* stream = static_cast<PaStream*>(stream_);
    // Draining lets the sound server play what it still holds; aborting drops it.
    if (drain)
        Pa_StopStream(stream);
    else
        Pa_AbortStream(stream);
    Pa_CloseStream(stream);
    stream_ = nullptr;
    running_ = false;
}

int TAudioOutput::Callback(const void*, void* output, unsigned long frames, const void* timeInfo,
                           unsigned long statusFlags, void* self) {
    auto* out = static_cast<TAudioOutput*>(self);
    // An underflow is only reported; the stream keeps running.
    if (statusFlags & paOutputUnderflow)
        out->Queue({TPlayerEventKind::Underrun, {}});
    const auto* time = static_cast<const PaStreamCallbackTimeInfo*>(timeInfo);
    // The delay until this block's first frame reaches the DAC, never negative: a DAC time of
    // 10.25 with a current time of 10.20 means the block is heard 0.05 s after now.
    const double heardIn = std::max(0.0, time->outputBufferDacTime - time->currentTime);
    const double now = SteadySeconds();
    auto* samples = static_cast<int16_t*>(output);
    const auto count = static_cast<int64_t>(frames);
    // Zeroing count times channels samples means the fill writes only the frames it has; the rest
    // plays as silence.
    std::fill(samples, samples + count * out->channels_, 0);
    const TFilled filled = out->fill_(samples, count);
    if (filled.Failed)
        return paAbort;
    out->timeline_.Add(now + heardIn, filled.Frame, filled.Count, count);
    // Completing drops whatever the output still holds, so the stream plays silence
    // until the range's last frame has been heard.
    return out->timeline_.FrameAt(now) >= filled.End ? paComplete : paContinue;
}

void TAudioOutput::Finished(void* self) {
    auto* out = static_cast<TAudioOutput*>(self);
    out->running_ = false;
    // exchange both tests and sets the flag, so Done is queued at most once per stream.
    if (!out->stopping_.exchange(true))
        out->Queue({TPlayerEventKind::Done, {}});
}

} // namespace tq
