#pragma once

#include "engine/effects/MediaObjectEffect.h"

namespace tq {

// The media-object reverb: input gain and reverb mix in decibels, reverb time in
// milliseconds, high-frequency ratio in thousandths.
class TWavesReverb final : public TMediaObjectEffect {
public:
    TWavesReverb(const TDocumentState& document, Tdsp& dsp)
        : TMediaObjectEffect(document, "Waves Reverb", dsp, dsp.WavesReverb) {}
    const char* ClassName() const override { return "TWavesReverb"; }
    void SetPositions(const std::vector<int>& positions) override {
        TDCDMOWavesReverb& reverb = Dsp.WavesReverb;
        reverb.SetInGain(static_cast<float>(positions.at(0)));
        reverb.SetReverbMix(static_cast<float>(positions.at(1)));
        reverb.SetReverbTime(static_cast<float>(positions.at(2)));
        reverb.SetHighFreqRTRatio(static_cast<float>(positions.at(3)) / 1000);
    }
};

} // namespace tq
