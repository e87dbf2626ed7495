#pragma once

#include "engine/document/DocumentState.h"
#include "engine/edit/Operation.h"
#include "engine/effects/ChannelRule.h"

#include <cstdint>
#include <vector>

namespace tq {

// The common part of every effect: the range it works on (the selection, or the whole
// document with both channels when nothing is selected), the document record as it was
// at creation and the channel rule. Effects change samples in place unless their kind
// says otherwise.
class TRangeEffect : public TOperation {
public:
    TRestoreRule Rule() const override { return TRestoreRule::InPlace; }
    // The dialog's positions, one per parameter of the effect's kind in its order, mapped
    // onto the effect or the shared processor it drives. A running preview hears them
    // from its next block on.
    virtual void SetPositions(const std::vector<int>& positions) { (void)positions; }

    void Save(TStepRecord& record) const override;
    void Load(const TStepRecord& record) override;

    int64_t WorkStart() const { return workStart_; }
    int64_t WorkEnd() const { return workEnd_; }

protected:
    TRangeEffect(const TDocumentState& document, const char* caption);

    int FrameSize() const { return FrameBytes(Data); }
    // Changes the range in place a 1024-frame block at a time through the channel rule,
    // every block written back, the last partial one included; saved, when given, gets
    // the range as it was.
    void ChangeInPlace(const TtqAudiodata& data, const TBlockProcess& process, TStream* saved = nullptr);
    // Reads the frames [start, end) a chunk at a time, stopping at the store's end, and
    // hands visit the processed values (the chosen channel alone as mono). Returns the
    // frames read.
    int64_t ScanFrames(TStream& store, int64_t start, int64_t end, const TBlockProcess& visit);

    TtqAudiodata Data;
    TChannelRule ChannelRule;

private:
    int64_t workStart_;
    int64_t workEnd_;
};

} // namespace tq
