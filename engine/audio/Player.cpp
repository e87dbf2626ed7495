/*
 * Ties a store file to an audio output. Play, Pause, Jump and Stop run on the owner's thread and
 * only set atomics or start and stop the output, while Fill runs on the audio thread, reading
 * store frames from readFrame_ and applying pending jumps and the pause. Changing the source, rate
 * or channels stops playback first, so Fill never runs while those plain fields change.
 */
#include "engine/audio/Player.h"

#include <algorithm>

namespace tq {

TPlayer::TPlayer() = default;

TPlayer::~TPlayer() = default;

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

void TPlayer::SetChannelFocus(uint8_t focus) { focus_ = focus; }

void TPlayer::Play(int64_t startFrame, int64_t endFrame) {
    // Play does nothing while the output runs, whether playing or paused; Stop first to restart.
    if (!source_ || Status() != TPlayerStatus::Idle)
        return;
    endFrame_ = endFrame;
    readFrame_ = startFrame;
    jumpFrames_ = 0;
    paused_ = false;
    leftPeak_ = 0;
    rightPeak_ = 0;
    output_.Start(channels_, sampleRate_, startFrame);
}

void TPlayer::Pause() {
    // A pause only changes Fill; the output keeps running on silence, so Status stays Paused and
    // the heard position holds.
    if (Status() == TPlayerStatus::Playing)
        paused_ = true;
}

void TPlayer::Resume() { paused_ = false; }

void TPlayer::Stop() {
    output_.Stop();
    paused_ = false;
}

void TPlayer::Jump(int64_t frames) {
    // Jumps add up, and Fill takes them with exchange(0), so each requested jump is applied
    // exactly once.
    if (Status() == TPlayerStatus::Playing)
        jumpFrames_ += frames;
}

TPlayerStatus TPlayer::Status() const {
    if (!output_.Running())
        return TPlayerStatus::Idle;
    return paused_ ? TPlayerStatus::Paused : TPlayerStatus::Playing;
}

int64_t TPlayer::Position() const { return output_.HeardFrame(); }

TPeaks TPlayer::Peaks() const { return {leftPeak_.load(), rightPeak_.load()}; }

int64_t TPlayer::RangeEnd() const {
    // Each frame is two bytes per channel; a partial trailing frame is dropped, so 10 bytes in
    // stereo make 2 frames.
    const int64_t storeFrames = source_->Size() / (channels_ * 2);
    return endFrame_ < 0 ? storeFrames : std::min(endFrame_, storeFrames);
}

TFilled TPlayer::Fill(int16_t* output, int64_t frames) {
    const int64_t end = RangeEnd();
    int64_t position = readFrame_;
    int64_t count = 0;
    if (!paused_) {
        // A jump of -1000 from frame 500 is clamped to 0, and a jump past the end stops at end.
        position = std::clamp<int64_t>(position + jumpFrames_.exchange(0), 0, end);
        count = std::min(frames, end - position);
        if (count > 0 && !ReadBlock(output, position, count))
            return {.Failed = true};
        readFrame_ = position + count;
    }
    // While paused the block carries no store frames at readFrame_, so the timeline keeps the
    // listener there.
    return {position, count, end};
}

bool TPlayer::ReadBlock(int16_t* output, int64_t position, int64_t count) {
    const int frameBytes = channels_ * 2;
    try {
        source_->SetPosition(position * frameBytes);
        source_->ReadBuffer(output, count * frameBytes);
    } catch (const std::exception& error) {
        output_.Fail(error.what());
        return false;
    }
    // Peaks are measured before the gains, so the meter shows the store's level whatever the
    // volume and balance.
    const TPeaks peaks = MeasurePeaks(output, count, channels_, focus_);
    leftPeak_ = peaks.Left;
    rightPeak_ = peaks.Right;
    const TBalanceGains gains = channels_ == 2 ? BalanceGains(BalanceForFocus(focus_)) : TBalanceGains{};
    ApplyGains(output, count, channels_, gains, output_.Gain());
    return true;
}

} // namespace tq
