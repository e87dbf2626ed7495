/*
 * Plays blocks pulled from a TPreviewSource through a ring of kSlots slots: the caller's thread
 * fills free slots in Start and Pump, and Fill on the audio thread copies them out and frees them.
 * A slot's Frames is the handoff, published with release and read with acquire: nonzero means
 * filled for the reader, zero means free for the writer. endFrame_ stays kNoEnd until the source
 * runs dry; its value then becomes Fill's End, which lets the output complete.
 */
#include "engine/audio/PreviewPlayer.h"

#include "engine/audio/PeakMeter.h"

#include <algorithm>
#include <exception>

namespace tq {

void TPreviewPlayer::Start(TPreviewSource& source, int device, uint16_t latencyMs) {
    Stop();
    source_ = &source;
    channels_ = source.PreviewChannels();
    for (TSlot& slot : slots_)
        slot.Frames = 0;
    writeSlot_ = 0;
    queuedFrames_ = 0;
    readSlot_ = 0;
    readOffset_ = 0;
    playedFrames_ = 0;
    endFrame_ = kNoEnd;
    source.BeginPreview();
    // Slots are filled before the stream starts, so the first callbacks find data.
    FillFreeSlots();
    output_.SetDevice(device, latencyMs);
    output_.Start(channels_, source.PreviewSampleRate(), 0);
}

void TPreviewPlayer::Pump() {
    if (!Playing())
        return;
    try {
        FillFreeSlots();
    } catch (const std::exception& error) {
        // A source error stops playback and is queued afterwards, so the owner wakes to an Error;
        // Start's own fill is not caught and reaches its caller.
        Stop();
        output_.Queue({TPlayerEventKind::Error, error.what()});
    }
}

void TPreviewPlayer::Stop() {
    output_.Stop();
    source_ = nullptr;
}

void TPreviewPlayer::FillFreeSlots() {
    while (endFrame_ == kNoEnd) {
        TSlot& slot = slots_[writeSlot_];
        // A nonzero slot has not been consumed yet, so the ring is full.
        if (slot.Frames.load(std::memory_order_acquire) != 0)
            return;
        const bool more = source_->NextPreviewBlock(slot.Samples);
        const auto frames = static_cast<int64_t>(slot.Samples.size()) / channels_;
        // A block without frames ends the play too, so a source cannot keep it waiting.
        if (!more || frames == 0) {
            // Three blocks of 1024 frames make the end 3072.
            endFrame_ = queuedFrames_;
            return;
        }
        queuedFrames_ += frames;
        slot.Frames.store(frames, std::memory_order_release);
        writeSlot_ = (writeSlot_ + 1) % kSlots;
    }
}

TFilled TPreviewPlayer::Fill(int16_t* output, int64_t frames) {
    const int64_t start = playedFrames_;
    int64_t count = 0;
    bool freed = false;
    // A slot the caller has not refilled in time leaves the rest of the block silent.
    while (count < frames) {
        TSlot& slot = slots_[readSlot_];
        const int64_t ready = slot.Frames.load(std::memory_order_acquire);
        if (ready == 0)
            break;
        // take is bounded by the room left in the block and the frames left in the slot.
        const int64_t take = std::min(frames - count, ready - readOffset_);
        std::copy_n(slot.Samples.data() + readOffset_ * channels_, take * channels_,
                    output + count * channels_);
        count += take;
        readOffset_ += take;
        if (readOffset_ == ready) {
            readOffset_ = 0;
            slot.Frames.store(0, std::memory_order_release);
            readSlot_ = (readSlot_ + 1) % kSlots;
            freed = true;
        }
    }
    // Only the volume applies here; the balance gains stay at 1.
    ApplyGains(output, count, channels_, TBalanceGains{}, output_.Gain());
    playedFrames_ = start + count;
    // Waking the owner after freeing a slot leads it to call Pump and refill.
    if (freed)
        output_.Wake();
    // playedFrames_ counts frames copied without gaps, so start is the block's place in the played
    // stream.
    return {start, count, endFrame_.load()};
}

} // namespace tq
