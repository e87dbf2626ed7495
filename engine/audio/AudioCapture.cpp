/*
 * Records from a PortAudio input device on a worker thread. Start opens and starts a blocking
 * 16-bit stream, and the thread then reads fixed blocks and hands each to the consume callback.
 * Reading continues until Stop is requested or the callback returns false. Overruns and read
 * errors are queued as events under a mutex, an optional wakeup callback runs after each one, and
 * the owner collects them with TakeEvents. Stop joins the thread before closing the stream, and
 * the destructor calls Stop.
 */
#include "engine/audio/AudioCapture.h"

#include "engine/shell/Errors.h"

#include <algorithm>
#include <portaudio.h>

namespace tq {
namespace {

// Frames per read. The block buffer holds this many frames of interleaved samples.
constexpr int64_t kBlockFrames = 2048;
// Room in the input for what arrives while the consumer writes a block to disk.
constexpr double kInputLatencySeconds = 0.5;

std::string InputErrorText(PaError error) {
    return std::string("Audio input error: ") + Pa_GetErrorText(error);
}

} // namespace

TAudioCapture::~TAudioCapture() {
    Stop();
}

void TAudioCapture::Start(int channels, int sampleRate, TConsume consume) {
    // Any running capture is stopped first, so Start can be called again to restart.
    Stop();
    if (!system_.Ready())
        throw TError(TErrorKind::Io, "Audio input error: " + system_.ErrorText());
    // A negative device_ selects the default input, and an index past the device count is rejected
    // as no device.
    const PaDeviceIndex device = device_ >= 0 ? device_ : Pa_GetDefaultInputDevice();
    if (device == paNoDevice || device >= Pa_GetDeviceCount())
        throw TError(TErrorKind::Io, "Audio input error: no input device");

    PaStreamParameters in{};
    in.device = device;
    in.channelCount = channels;
    in.sampleFormat = paInt16;
    in.suggestedLatency = kInputLatencySeconds;
    PaStream* stream = nullptr;
    PaError error =
        Pa_OpenStream(&stream, &in, nullptr, sampleRate, kBlockFrames, paClipOff, nullptr, nullptr);
    if (error != paNoError)
        throw TError(TErrorKind::Io, InputErrorText(error));
    // stream_ is set before starting, so CloseStream can release the stream if Pa_StartStream
    // fails.
    stream_ = stream;
    error = Pa_StartStream(stream);
    if (error != paNoError) {
        CloseStream();
        throw TError(TErrorKind::Io, InputErrorText(error));
    }
    channels_ = channels;
    consume_ = std::move(consume);
    // The buffer holds one block of interleaved samples; for example, 2048 frames times 2 channels
    // gives 4096 samples.
    block_.assign(static_cast<size_t>(kBlockFrames * channels), 0);
    {
        std::lock_guard lock(eventsMutex_);
        events_.clear();
    }
    // The flags are set before the thread starts, so it never sees an earlier stop request.
    stopping_ = false;
    running_ = true;
    thread_ = std::thread([this] { Run(); });
}

void TAudioCapture::Stop() {
    // The flag ends Run's block loop after its current read. The join then also waits for the
    // drain of waiting input.
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    // The stream is closed only after the join, so the worker never reads a closed stream.
    CloseStream();
    running_ = false;
}

void TAudioCapture::Run() {
    auto* stream = static_cast<PaStream*>(stream_);
    bool go = true;
    while (go && !stopping_) {
        const PaError error = Pa_ReadStream(stream, block_.data(), kBlockFrames);
        if (error == paInputOverflowed) {
            // The block is still good; what was lost before it is counted.
            ++overruns_;
            Queue({TCaptureEventKind::Overrun, {}});
        } else if (error != paNoError) {
            Queue({TCaptureEventKind::Error, InputErrorText(error)});
            // A read error is queued and ends the block loop; the drain below still runs while the
            // callback accepts.
            break;
        }
        go = Deliver(kBlockFrames);
    }
    // What the input holds at Stop was captured before it: hand it over too.
    for (signed long waiting = Pa_GetStreamReadAvailable(stream); go && waiting > 0;
         waiting = Pa_GetStreamReadAvailable(stream)) {
        // Each drain read is at most one block. For example, 5000 waiting frames with none
        // arriving are read as 2048, 2048 and 904, for as long as the consumer returns true.
        const int64_t frames = std::min<int64_t>(waiting, kBlockFrames);
        const PaError error = Pa_ReadStream(stream, block_.data(), static_cast<unsigned long>(frames));
        if (error != paNoError && error != paInputOverflowed)
            break;
        go = Deliver(frames);
    }
    // running_ turns false here when capture ends on its own, before any Stop.
    running_ = false;
}

bool TAudioCapture::Deliver(int64_t frames) {
    return consume_(block_.data(), frames);
}

void TAudioCapture::Queue(TCaptureEvent event) {
    std::function<void()> wakeup;
    {
        std::lock_guard lock(eventsMutex_);
        events_.push_back(std::move(event));
        // The wakeup is copied under the lock and called after the lock is released. A wakeup that
        // calls TakeEvents therefore does not deadlock, and SetWakeup can replace the wakeup
        // meanwhile.
        wakeup = wakeup_;
    }
    if (wakeup)
        wakeup();
}

std::vector<TCaptureEvent> TAudioCapture::TakeEvents() {
    std::lock_guard lock(eventsMutex_);
    std::vector<TCaptureEvent> events;
    // Swapping hands over every queued event at once and leaves the queue empty.
    events.swap(events_);
    return events;
}

void TAudioCapture::SetWakeup(std::function<void()> wakeup) {
    std::lock_guard lock(eventsMutex_);
    wakeup_ = std::move(wakeup);
}

void TAudioCapture::CloseStream() {
    if (!stream_)
        return;
    auto* stream = static_cast<PaStream*>(stream_);
    // Aborting drops pending input instead of waiting for it. The pointer is then cleared, so a
    // second call does nothing.
    Pa_AbortStream(stream);
    Pa_CloseStream(stream);
    stream_ = nullptr;
}

} // namespace tq
