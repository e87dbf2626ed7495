#include "engine/effects/AlignedEffect.h"

#include "engine/document/TqStreams.h"

#include <algorithm>

namespace tq {

void TAlignedEffect::FeedUntil(TStream& store, int64_t frames) {
    const int channels = ChannelRule.ProcessedChannels();
    while (static_cast<int64_t>(queue_.size()) < frames * channels) {
        ReadFrames(store, feedPosition_, kEffectBlockFrames, feed_);
        feedPosition_ += kEffectBlockFrames;
        ChannelRule.Process(feed_.data(), kEffectBlockFrames, [&](int16_t* values, int64_t count, int blockChannels) {
            ProcessBlock(values, count, blockChannels);
            const int64_t dropped = std::min(framesToDrop_, count);
            framesToDrop_ -= dropped;
            queue_.insert(queue_.end(), values + dropped * blockChannels, values + count * blockChannels);
        });
    }
}

void TAlignedEffect::TakeInto(int16_t* block, int64_t frames) {
    ChannelRule.Process(block, frames, [&](int16_t* values, int64_t count, int channels) {
        const auto taken = queue_.begin() + count * channels;
        std::copy(queue_.begin(), taken, values);
        queue_.erase(queue_.begin(), taken);
    });
}

void TAlignedEffect::Apply(const TtqAudiodata& data) {
    ClearRunningState();
    feedPosition_ = WorkStart();
    framesToDrop_ = Lag();
    queue_.clear();
    const int f = FrameSize();
    TBlockProgress progress(Progress, (WorkEnd() - WorkStart()) / kEffectBlockFrames, 127);
    ReserveUndoFiles({"", "R"});
    {
        THandleStream before(UndoFileName, fmCreate);
        THandleStream result(ResultFileName(), fmCreate);
        std::vector<int16_t> block;
        for (int64_t position = WorkStart(); position < WorkEnd(); position += kEffectBlockFrames) {
            const int64_t frames = std::min(kEffectBlockFrames, WorkEnd() - position);
            if (frames == kEffectBlockFrames && position + frames < WorkEnd())
                progress.Step();
            ReadFrames(*data.Store, position, frames, block);
            before.Write(block.data(), frames * f);
            FeedUntil(*data.Store, frames);
            TakeInto(block.data(), frames);
            result.Write(block.data(), frames * f);
        }
    }
    WithRollback([&] { CopyFileOver(*data.Store, ResultFileName(), WorkStart() * f); },
                 [&] { CopyFileOver(*data.Store, UndoFileName, WorkStart() * f); });
    Done();
}

} // namespace tq
