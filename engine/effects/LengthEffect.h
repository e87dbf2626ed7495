#pragma once

#include "engine/audio/PreviewSource.h"
#include "engine/effects/Dsp.h"
#include "engine/effects/RangeEffect.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tq {

// An effect whose processor gives out another number of frames than it takes (tempo,
// pitch shift). The range is read in 8192-frame blocks of the document's channels (both
// channels of a stereo document, whatever the channel selection: the length changes for
// both), "<base>.wfc" keeps the range before and "<base>R.wfc" the result; the store
// changes by removing the range and inserting the result, and undo does the reverse.
class TLengthEffect : public TRangeEffect, public TPreviewSource {
public:
    static constexpr int64_t kEffectBlockFrames = 8192;

    TRestoreRule Rule() const override { return TRestoreRule::Resize; }
    TSavedView SavedView() const override { return savedView_; }
    int64_t NewLength() const override { return newLength_; }
    void Save(TStepRecord& record) const override;
    void Load(const TStepRecord& record) override;

    void Execute(const TtqAudiodata& data) override;
    void Undo(const TtqAudiodata& data) override;
    void Redo(const TtqAudiodata& data) override;

    // The preview plays the processor's output in 8192-frame blocks as it comes, the
    // first block always, a later one while the range still feeds it.
    void BeginPreview() override;
    bool NextPreviewBlock(std::vector<int16_t>& block) override;
    int PreviewChannels() const override { return Channels(Data); }
    int PreviewSampleRate() const override { return Data.SampleRate; }

protected:
    TLengthEffect(const TDocumentState& document, const char* caption, Tdsp& dsp);

    // Replaces the first size bytes of buffer by what the processor gives for them and
    // returns that output's size in bytes.
    virtual int32_t ProcessBytes(std::vector<uint8_t>& buffer, int32_t size) = 0;
    virtual void ClearRunningState() = 0;
    // The length the result must have for a range of oldLength frames; none: whatever
    // the processor gives.
    virtual std::optional<int64_t> TargetLength(int64_t oldLength) const = 0;

    Tdsp& Dsp;

private:
    // Reads the next block of the range (the remainder at its end) into buffer_ and
    // returns its size in bytes.
    int32_t ReadNextBlock(TStream& store);
    int64_t WriteResult(THandleStream& before, THandleStream& result, TBlockProgress& progress,
                        TStream& store);
    std::filesystem::path ResultFileName() const { return UndoFile(UndoBase, "R"); }

    TSavedView savedView_;
    int64_t newLength_ = 0;
    int64_t readPosition_ = 0; // frame of the store
    bool previewStarted_ = false;
    std::vector<uint8_t> buffer_;
    std::vector<uint8_t> queue_; // preview output waiting to be played
};

} // namespace tq
