#pragma once

#include "engine/effects/EffectPreview.h"

namespace tq {

// An effect whose output frame depends on the input frames up to HistoryFrames() before
// it: it carries them from block to block and starts each run with the frames before
// the range (zeros before the document start), so a range gives the same result however
// it is cut into blocks.
class TFirEffect : public TEffectPreview {
protected:
    using TEffectPreview::TEffectPreview;

    virtual int64_t HistoryFrames() const = 0;
    // Writes frames output frames. input holds HistoryFrames() frames before the block,
    // then the block; the block's frame j is frame firstIndex + j of the document.
    virtual void Filter(const int16_t* input, int16_t* output, int64_t frames, int channels,
                        int64_t firstIndex) = 0;

    void ClearRunningState() override;
    void ProcessBlock(int16_t* samples, int64_t frames, int channels) override;

private:
    std::vector<int16_t> window_;
    int64_t nextIndex_ = 0;
};

} // namespace tq
