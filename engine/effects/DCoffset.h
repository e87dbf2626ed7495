#pragma once

#include "engine/effects/RangeEffect.h"

#include <array>

namespace tq {

// Subtracts an offset from every processed value, clipped to the 16-bit range. The offset
// is the mean of each channel (automatic mode) or minus the value the user gave. Clipping
// cannot be undone by arithmetic, so the range is saved to the undo file first; redo runs
// again (the automatic mode finds the same offsets in the restored range).
class TDCoffset final : public TRangeEffect {
public:
    explicit TDCoffset(const TDocumentState& document) : TRangeEffect(document, "DC Offset") {}
    const char* ClassName() const override { return "TDCoffset"; }
    // AutoDC (0 or 1), useLeading (0 or 1), offsetVal.
    void SetPositions(const std::vector<int>& positions) override;
    void Execute(const TtqAudiodata& data) override { Run(data, true); }
    void Undo(const TtqAudiodata& data) override;
    void Redo(const TtqAudiodata& data) override { Run(data, false); }
    void Save(TStepRecord& record) const override;
    void Load(const TStepRecord& record) override;

    bool AutoMode = true;
    bool UseFirst3Seconds = true;
    int32_t LeftOffset = 0;
    int32_t RightOffset = 0;

private:
    void Run(const TtqAudiodata& data, bool saveUndo);
    void FindOffsets(const TtqAudiodata& data);
    void LogOffsets() const;

    int32_t manualValue_ = 0;
};

} // namespace tq
