#pragma once

#include "engine/dsp/SampleLayout.h"
#include "engine/edit/Operation.h"

#include <cstdint>
#include <functional>

namespace tq {

// A block of synthesised frames inserted at the cursor. It is produced a chunk at a time
// straight into the gap opened in the store, so an hour of tone costs no more memory than
// a second. Undo removes the block; redo generates it again, so a redone noise is new
// noise of the same length and a redone tone the same block.
class TGenerator : public TOperation {
public:
    TRestoreRule Rule() const override { return TRestoreRule::Insert; }
    void Execute(const TtqAudiodata& data) override;
    void Redo(const TtqAudiodata& data) override { Execute(data); }
    void Undo(const TtqAudiodata& data) override;
    void Save(TStepRecord& record) const override;
    void Load(const TStepRecord& record) override;

    // The block's length at rate, 64-bit: long blocks at high rates pass 2^31 frames.
    virtual int64_t CountFrames(int32_t rate) const = 0;
    // Prepares a new block at rate (a noise draws a new seed); Next then yields its frames
    // in order.
    virtual void Begin(int32_t rate) = 0;
    // Prepares the block of the last Begin once more, the same frames again.
    virtual void Restart(int32_t rate) { Begin(rate); }
    // The next count frames of the block, one value per frame.
    virtual void Next(int16_t* values, int64_t count) = 0;

    float Amplitude = 1.0f;
    // The length of the last block generated (the DTMF generator's TotalFrames).
    int64_t FrameCount = 0;

protected:
    TGenerator(const TDocumentState& document, const char* caption);

private:
    // Walks the block a chunk at a time in the document's layout: visit gets each chunk's
    // byte offset within the block, its bytes and their count.
    void WalkBlock(const TtqAudiodata& data,
                   const std::function<void(int64_t, const uint8_t*, int64_t)>& visit);
};

// count values as frames of channels channels, the same value in each channel.
void SpreadOverChannels(const int16_t* values, int64_t count, int channels, int16_t* frames);
// Round(|seconds| × rate) as a frame count; refuses a length no store could hold (also
// infinite and not-a-number lengths) with TError.
int64_t SecondsToFrames(double seconds, int32_t rate);
// Refuses a block of bytes more than the folder of the store has free, before anything
// of the store changes.
void CheckBlockFits(const TtqAudiodata& data, int64_t frames);

} // namespace tq
