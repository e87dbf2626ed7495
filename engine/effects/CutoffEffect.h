#pragma once

#include "engine/effects/ProcessorEffect.h"

#include <string>

namespace tq {

// The cut-off processor's unit, ten-thousandths of the Nyquist frequency, for a cut-off
// in hertz: round (hertz × 10000 / (rate div 2)). Above rate div 2 it stays at 10000.
int32_t CutoffUnits(int hertz, int32_t sampleRate);
// The filter effects need half the sample rate to be at least 1 Hz: "" when it is, else
// the message to show.
std::string FilterRefusal(const TDocumentState& document);

// A high-pass, low-pass or notch effect over one of the shared state-variable filters,
// its cut-off in hertz set on channel 0.
class TCutoffEffect : public TProcessorEffect {
public:
    void SetPositions(const std::vector<int>& positions) override {
        filter_.SetCutoff(0, CutoffUnits(positions.at(0), SampleRate()));
    }

protected:
    TCutoffEffect(const TDocumentState& document, const char* caption, Tdsp& dsp, TDCCutoffFilter& filter)
        : TProcessorEffect(document, caption, dsp), filter_(filter) {}

    void ProcessBlock(int16_t* samples, int64_t frames, int channels) override {
        filter_.Process(BlockBytes(samples), BlockSize(frames, channels), SampleRate(), 16,
                        static_cast<uint8_t>(channels), false);
    }
    void ClearRunningState() override { filter_.ClearState(); }

private:
    TDCCutoffFilter& filter_;
};

} // namespace tq
