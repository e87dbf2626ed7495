#include "engine/audio/Player.h"

#include "engine/shell/Errors.h"

#include <algorithm>
#include <portaudio.h>

namespace tq {
namespace {

void RaiseOutputError(PaError error) {
    throw TError(TErrorKind::Io, std::string("Audio output error: ") + Pa_GetErrorText(error));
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
    const PaStreamInfo* info = Pa_GetStreamInfo(stream);
    outputLatency_ = info ? info->outputLatency : 0.0;

    endFrame_ = endFrame;
    startFrame_ = startFrame;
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

int64_t TPlayer::Position() const {
    const int64_t held = static_cast<int64_t>(outputLatency_ * sampleRate_);
    return std::max(startFrame_.load(), readFrame_.load() - held);
}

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

int TPlayer::Callback(const void*, void* output, unsigned long frames, const void*, unsigned long statusFlags,
                      void* self) {
    return static_cast<TPlayer*>(self)->Fill(static_cast<int16_t*>(output), frames,
                                             (statusFlags & paOutputUnderflow) != 0);
}

void TPlayer::Finished(void* self) {
    auto* player = static_cast<TPlayer*>(self);
    player->running_ = false;
    if (!player->stopping_.exchange(true))
        player->Queue({TPlayerEventKind::Done, {}});
}

int TPlayer::Fill(int16_t* output, unsigned long frames, bool underflow) {
    if (underflow)
        Queue({TPlayerEventKind::Underrun, {}});
    const size_t values = static_cast<size_t>(frames) * static_cast<size_t>(channels_);
    std::fill(output, output + values, 0);
    if (paused_)
        return paContinue;

    const int frameBytes = channels_ * 2;
    const int64_t storeFrames = source_->Size() / frameBytes;
    const int64_t end = endFrame_ < 0 ? storeFrames : std::min(endFrame_, storeFrames);
    int64_t position = readFrame_ + jumpFrames_.exchange(0);
    position = std::clamp<int64_t>(position, 0, end);
    const int64_t count = std::min<int64_t>(static_cast<int64_t>(frames), end - position);
    if (count > 0) {
        try {
            source_->SetPosition(position * frameBytes);
            source_->ReadBuffer(output, count * frameBytes);
        } catch (const std::exception& error) {
            stopping_ = true;
            Queue({TPlayerEventKind::Error, error.what()});
            return paAbort;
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
    }
    readFrame_ = position + count;
    return position + count >= end ? paComplete : paContinue;
}

} // namespace tq
