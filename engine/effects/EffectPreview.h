#pragma once

#include "engine/audio/PreviewSource.h"
#include "engine/effects/RangeEffect.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tq {

// An effect that keeps the length of its range and can be heard before it is applied.
// Each kind supplies only the processing of one block. Apply processes the range in
// 8192-frame blocks, saves the samples before the change to "<base>.wfc" and writes the
// result over the store; an undo first saves the result to "<base>R.wfc", and undo and
// redo copy one of the two files back.
class TEffectPreview : public TRangeEffect, public TPreviewSource {
public:
    static constexpr int64_t kEffectBlockFrames = 8192;
    // Apply reads and writes this many frames at a time: fewer system calls, and each
    // processed chunk goes straight over the store instead of being read back from the
    // result file at the end. The undo file is written on a thread of its own meanwhile.
    static constexpr int64_t kApplyChunkFrames = 16 * kEffectBlockFrames;

    void Execute(const TtqAudiodata& data) override { Apply(data); }
    void Undo(const TtqAudiodata& data) override;
    void Redo(const TtqAudiodata& data) override { Restore(data, ResultFileName()); }

    // The preview plays whole 8192-frame blocks from the range start: the first always,
    // a later one only when it ends within the range, each computed as Apply computes
    // it (an aligned kind's lag dropped). The store is read, never written; what lies
    // past its end plays as silence.
    void BeginPreview() override;
    bool NextPreviewBlock(std::vector<int16_t>& block) override;
    int PreviewChannels() const override { return ChannelRule.DocumentChannels(); }
    int PreviewSampleRate() const override { return Data.SampleRate; }

protected:
    using TRangeEffect::TRangeEffect;

    void Apply(const TtqAudiodata& data);
    // Changes one block in place: frames frames of channels interleaved values, one
    // channel when only one channel of a stereo document is processed.
    virtual void ProcessBlock(int16_t* samples, int64_t frames, int channels) = 0;
    // Forgets what earlier blocks left in the processing (echo tails, filter memory),
    // never its settings: every Apply and every preview starts from silence.
    virtual void ClearRunningState() {}
    // The two steps of Apply and the preview a kind may widen: the start of the range,
    // after the running state was cleared, and the result of one block of the range
    // read at its place (by default the block processed in place).
    virtual void BeginRange() {}
    virtual void ProcessRangeBlock(TStream& store, int16_t* block, int64_t frames);

    // Reads frames frames from frame from into block (resized to hold them); what lies
    // past the store's end is zero. Returns the frames read.
    int64_t ReadFrames(TStream& store, int64_t from, int64_t frames, std::vector<int16_t>& block) const;
    void Restore(const TtqAudiodata& data, const std::filesystem::path& file);
    std::filesystem::path ResultFileName() const { return UndoFile(UndoBase, "R"); }

private:
    // Apply's walk over the range; should it fail, the store is put back from the undo
    // file, which holds every chunk written over it.
    void ChangeRange(TStream& store, TBlockProgress& progress);

    int64_t previewPosition_ = 0;
    bool previewStarted_ = false;
};

} // namespace tq
