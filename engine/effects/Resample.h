#pragma once

#include "engine/effects/RangeEffect.h"

namespace tq {

// Converts the whole document to another sample rate with a band-limited resampler. The
// store before and after are kept whole; undo and redo put one of them in place and the
// history sets the rate, view and cursor (TDocumentState::AfterResample).
class TResample final : public TRangeEffect {
public:
    explicit TResample(const TDocumentState& document);
    const char* ClassName() const override { return "TResample"; }
    TRestoreRule Rule() const override { return TRestoreRule::Resample; }
    // Rate: the new sample rate.
    void SetPositions(const std::vector<int>& positions) override;
    void Execute(const TtqAudiodata& data) override;
    void Undo(const TtqAudiodata& data) override { Replace(data, UndoFileName); }
    void Redo(const TtqAudiodata& data) override { Replace(data, UndoFile(UndoBase, "R")); }

    TSavedView SavedView() const override { return view_; }
    int32_t OldRate() const override { return oldRate_; }
    int32_t NewRate() const override { return newRate_; }
    double RateRatio() const override { return rateFactor_; }
    void Save(TStepRecord& record) const override;
    void Load(const TStepRecord& record) override;

private:
    void Resample(const TtqAudiodata& data, TStream& result);
    void Replace(const TtqAudiodata& data, const std::filesystem::path& file);

    TSavedView view_;
    int32_t oldRate_;
    int32_t newRate_;
    float rateFactor_ = 1.0f;
};

} // namespace tq
