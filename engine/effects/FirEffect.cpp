/*
 * ClearRunningState fills the history window from the store with the frames just before WorkStart.
 * ProcessBlock appends each block after that history, filters it, and keeps only the last
 * HistoryFrames frames for the next block.
 */
#include "engine/effects/FirEffect.h"

#include <algorithm>

namespace tq {

void TFirEffect::ClearRunningState() {
    const int64_t history = HistoryFrames();
    const int channels = ChannelRule.ProcessedChannels();
    window_.assign(static_cast<size_t>(history * channels), 0);
    const int64_t from = std::max<int64_t>(0, WorkStart() - history);
    // Frames that would lie before frame 0 stay zero. For example, with WorkStart 3 and history 5,
    // from is 0 and copying begins 2 frames into the window.
    auto out = window_.begin() + (from - (WorkStart() - history)) * channels;
    ScanFrames(*Data.Store, from, WorkStart(), [&](int16_t* values, int64_t frames, int processed) {
        out = std::copy_n(values, frames * processed, out);
    });
    nextIndex_ = WorkStart();
}

void TFirEffect::ProcessBlock(int16_t* samples, int64_t frames, int channels) {
    const auto historyValues = static_cast<size_t>(HistoryFrames() * channels);
    // Cuts or zero-pads the window to exactly the history length, so the block's frame j lands at
    // input frame HistoryFrames() + j.
    window_.resize(historyValues);
    window_.insert(window_.end(), samples, samples + frames * channels);
    Filter(window_.data(), samples, frames, channels, nextIndex_);
    // The kept tail already includes this block's own last frames, which become the next block's
    // history.
    window_.erase(window_.begin(), window_.end() - static_cast<std::ptrdiff_t>(historyValues));
    nextIndex_ += frames;
}

} // namespace tq
