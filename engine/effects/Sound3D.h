#pragma once

#include "engine/effects/ProcessorEffect.h"

namespace tq {

// The shared stereo widener at the dialog's volume. Only two-channel blocks change: a
// mono document or a single channel comes back as it was.
class TSound3D final : public TProcessorEffect {
public:
    TSound3D(const TDocumentState& document, Tdsp& dsp) : TProcessorEffect(document, "Sound 3D", dsp) {}
    const char* ClassName() const override { return "TSound3D"; }
    void SetPositions(const std::vector<int>& positions) override {
        Dsp.Sound3D.SetVolume(static_cast<uint16_t>(positions.at(0)));
    }

protected:
    void ProcessBlock(int16_t* samples, int64_t frames, int channels) override {
        Dsp.Sound3D.Process(BlockBytes(samples), BlockSize(frames, channels), 16, static_cast<uint8_t>(channels),
                            false);
    }
};

} // namespace tq
