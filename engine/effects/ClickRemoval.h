#pragma once

#include "engine/effects/RangeEffect.h"

namespace tq {

// Finds clicks (a jump of more than Threshold between values Distance frames apart) in
// the range, keeping SpikeWidth + Distance frames clear of its ends, and rewrites the
// SpikeWidth frames on either side of each. Detection and the low-pass repair read the
// range as it was; "Cover with adjacent" reads what the repair has written so far. The
// frames a repair can reach are saved for undo; redo runs again on the restored range.
class TClickRemoval final : public TRangeEffect {
public:
    enum TMethod { LowPass = 0, ZeroSamples = 1, Interpolation = 2, CoverWithAdjacent = 3 };

    explicit TClickRemoval(const TDocumentState& document) : TRangeEffect(document, "Click Removal") {}
    const char* ClassName() const override { return "TClickRemoval"; }
    // iWidth, iThreshold, iFilter, rgMethod.
    void SetPositions(const std::vector<int>& positions) override;
    void Execute(const TtqAudiodata& data) override { Run(data, true); }
    void Undo(const TtqAudiodata& data) override;
    void Redo(const TtqAudiodata& data) override { Run(data, false); }
    void Save(TStepRecord& record) const override;
    void Load(const TStepRecord& record) override;

    int32_t SpikeWidth = 300;
    int32_t Threshold = 18000;
    int32_t Distance = 4;
    int32_t FilterLength = 300;
    int32_t Method = LowPass;

private:
    // The scanned frames, first and last included; empty when the range is too short.
    int64_t ScanStart() const { return WorkStart() + SpikeWidth + Distance; }
    int64_t ScanLast() const { return WorkEnd() - SpikeWidth - Distance; }
    bool ScanEmpty() const { return ScanLast() < ScanStart(); }
    // The frames a repair can rewrite: [RepairStart, RepairEnd).
    int64_t RepairStart() const { return ScanStart() - SpikeWidth; }
    int64_t RepairEnd() const { return ScanLast() + SpikeWidth + 1; }

    void Run(const TtqAudiodata& data, bool saveUndo);
    // copy and current hold one channel's values of the frames from regionStart on.
    void RepairChannel(const std::vector<int16_t>& copy, std::vector<int16_t>& current, int64_t regionStart,
                       TBlockProgress& progress) const;
    int16_t RepairedValue(const std::vector<int16_t>& copy, const std::vector<int16_t>& current,
                          int64_t regionStart, int64_t click, int64_t frame) const;
};

} // namespace tq
