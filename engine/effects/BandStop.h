#pragma once

#include "engine/effects/ProcessorEffect.h"

#include <array>

namespace tq {

// A band-stop built from the shared filters its dialog sets: the low-pass at the lower
// cut-off plus the high-pass at the upper one, summed and clipped. What lies between
// the two cut-offs is taken out; a lower cut-off above the upper is taken at its value.
class TBandStop final : public TProcessorEffect {
public:
    TBandStop(const TDocumentState& document, Tdsp& dsp) : TProcessorEffect(document, "Band-Stop", dsp) {}
    const char* ClassName() const override { return "TBandStop"; }
    void SetPositions(const std::vector<int>& positions) override;

protected:
    void ProcessBlock(int16_t* samples, int64_t frames, int channels) override;
    void ClearRunningState() override;

private:
    using TCoefficients = std::array<double, kChannelSlots>;
    template <class V>
    void StopBand(int16_t* samples, int64_t frames, int channels, int c, const TCoefficients& gLow,
                  const TCoefficients& gHigh);
};

} // namespace tq
