#include "engine/audio/Player.h"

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

TPlayer::TPlayer() = default;

TPlayer::~TPlayer() { CloseStream(); }

void TPlayer::SetSource(const std::filesystem::path& storeFile, int channels, int sampleRate) {
    CloseSource();
    source_ = std::make_unique<THandleStream>(storeFile, fmOpenRead | fmShareDenyNone);
    channels_ = channels;
    sampleRate_ = sampleRate;
}

void TPlayer::SetSampleRate(int sampleRate) {
    Stop();
    sampleRate_ = sampleRate;
}

void TPlayer::SetChannels(int channels) {
    Stop();
    channels_ = channels;
}

void TPlayer::CloseSource() {
    Stop();
    source_.reset();
}

void TPlayer::SetDevice(int device, uint16_t latencyMs) {
    device_ = device;
    latencyMs_ = latencyMs;
}

void TPlayer::SetVolume(int hundredthsDb) { volume_ = VolumeGain(hundredthsDb); }

void TPlayer::SetChannelFocus(uint8_t focus) { focus_ = focus; }

void TPlayer::Play(int64_t startFrame, int64_t endFrame) {
    if (!source_ || Status() != TPlayerStatus::Idle)
        return;
    CloseStream();
    if (!system_.Ready())
        throw TError(TErrorKind::Io, "Audio output error: " + system_.ErrorText());
    const PaDeviceIndex device = device_ >= 0 ? device_ : Pa_GetDefaultOutputDevice();
    if (device == paNoDevice || device >= Pa_GetDeviceCount())
        throw TError(TErrorKind::Io, "Audio output error: no output device");

    PaStreamParameters out{};
    out.device = device;
    out.channelCount = channels_;
    out.sampleFormat = paInt16;
    out.suggestedLatency = latencyMs_ / 1000.0;
    PaStream* stream = nullptr;
    PaError error = Pa_OpenStream(&stream, nullptr, &out, sampleRate_, paFramesPerBufferUnspecified, paClipOff,
                                  reinterpret_cast<PaStreamCallback*>(&TPlayer::Callback), this);
    if (error != paNoError)
        RaiseOutputError(error);
    stream_ = stream;
    Pa_SetStreamFinishedCallback(stream, &TPlayer::Finished);

    endFrame_ = endFrame;
    timeline_.Reset(startFrame, sampleRate_);
    readFrame_ = startFrame;
    jumpFrames_ = 0;
    paused_ = false;
    stopping_ = false;
    leftPeak_ = 0;
    rightPeak_ = 0;
    running_ = true;
    error = Pa_StartStream(stream);
    if (error != paNoError) {
        running_ = false;
        CloseStream();
        RaiseOutputError(error);
    }
}

void TPlayer::Pause() {
    if (Status() == TPlayerStatus::Playing)
        paused_ = true;
}

void TPlayer::Resume() { paused_ = false; }

void TPlayer::Stop() {
    if (!stream_)
        return;
    stopping_ = true;
    CloseStream();
    paused_ = false;
}

void TPlayer::Jump(int64_t frames) {
    if (Status() == TPlayerStatus::Playing)
        jumpFrames_ += frames;
}

TPlayerStatus TPlayer::Status() const {
    if (!running_)
        return TPlayerStatus::Idle;
    return paused_ ? TPlayerStatus::Paused : TPlayerStatus::Playing;
}

int64_t TPlayer::Position() const { return timeline_.FrameAt(SteadySeconds()); }

TPeaks TPlayer::Peaks() const { return {leftPeak_.load(), rightPeak_.load()}; }

std::vector<TPlayerEvent> TPlayer::TakeEvents() {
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

void TPlayer::SetWakeup(std::function<void()> wakeup) {
    std::lock_guard lock(eventsMutex_);
    wakeup_ = std::move(wakeup);
}

void TPlayer::Queue(TPlayerEvent event) {
    std::function<void()> wakeup;
    {
        std::lock_guard lock(eventsMutex_);
        events_.push_back(std::move(event));
        wakeup = wakeup_;
    }
    if (wakeup)
        wakeup();
}

void TPlayer::CloseStream(bool drain) {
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

int TPlayer::Callback(const void*, void* output, unsigned long frames, const void* timeInfo,
                      unsigned long statusFlags, void* self) {
    auto* player = static_cast<TPlayer*>(self);
    if (statusFlags & paOutputUnderflow)
        player->Queue({TPlayerEventKind::Underrun, {}});
    const auto* time = static_cast<const PaStreamCallbackTimeInfo*>(timeInfo);
    const double heardIn = std::max(0.0, time->outputBufferDacTime - time->currentTime);
    return player->Fill(static_cast<int16_t*>(output), static_cast<int64_t>(frames), heardIn);
}

void TPlayer::Finished(void* self) {
    auto* player = static_cast<TPlayer*>(self);
    player->running_ = false;
    if (!player->stopping_.exchange(true))
        player->Queue({TPlayerEventKind::Done, {}});
}

int64_t TPlayer::RangeEnd() const {
    const int64_t storeFrames = source_->Size() / (channels_ * 2);
    return endFrame_ < 0 ? storeFrames : std::min(endFrame_, storeFrames);
}

int TPlayer::Fill(int16_t* output, int64_t frames, double heardIn) {
    std::fill(output, output + frames * channels_, 0);
    const double now = SteadySeconds();
    const int64_t end = RangeEnd();
    int64_t position = readFrame_;
    int64_t count = 0;
    if (!paused_) {
        position = std::clamp<int64_t>(position + jumpFrames_.exchange(0), 0, end);
        count = std::min(frames, end - position);
        if (count > 0 && !ReadBlock(output, position, count))
            return paAbort;
        readFrame_ = position + count;
    }
    timeline_.Add(now + heardIn, position, count, frames);
    // Completing drops whatever the output still holds, so the stream plays silence
    // until the range's last frame has been heard.
    return timeline_.FrameAt(now) >= end ? paComplete : paContinue;
}

bool TPlayer::ReadBlock(int16_t* output, int64_t position, int64_t count) {
    const int frameBytes = channels_ * 2;
    try {
        source_->SetPosition(position * frameBytes);
        source_->ReadBuffer(output, count * frameBytes);
    } catch (const std::exception& error) {
        stopping_ = true;
        Queue({TPlayerEventKind::Error, error.what()});
        return false;
    }
    const TPeaks peaks = MeasurePeaks(output, count, channels_, focus_);
    leftPeak_ = peaks.Left;
    rightPeak_ = peaks.Right;
    const float volume = volume_;
    const TBalanceGains gains = channels_ == 2 ? BalanceGains(BalanceForFocus(focus_)) : TBalanceGains{};
    for (int64_t i = 0; i < count; ++i)
        for (int c = 0; c < channels_; ++c) {
            int16_t& sample = output[i * channels_ + c];
            const float gain = volume * (c == 0 ? gains.Left : gains.Right);
            sample = static_cast<int16_t>(std::clamp(sample * gain, -32768.0f, 32767.0f));
        }
    return true;
}

} // namespace tq
