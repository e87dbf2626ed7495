#pragma once

#include "engine/effects/MediaObjectEffect.h"

namespace tq {

// The media-object chorus: mix, depth, delay, feedback and frequency in tenths, the
// phase step and the waveform (1 sine, 0 triangle).
class TChorus final : public TMediaObjectEffect {
public:
    TChorus(const TDocumentState& document, Tdsp& dsp) : TMediaObjectEffect(document, "Chorus", dsp, dsp.Chorus) {}
    const char* ClassName() const override { return "TChorus"; }
    void SetPositions(const std::vector<int>& positions) override {
        TDCDMOChorus& chorus = Dsp.Chorus;
        chorus.SetWetDryMix(static_cast<float>(positions.at(0)) / 10);
        chorus.SetDepth(static_cast<float>(positions.at(1)) / 10);
        chorus.SetDelay(static_cast<float>(positions.at(2)) / 10);
        chorus.SetFeedback(static_cast<float>(positions.at(3)) / 10);
        chorus.SetPhase(positions.at(4));
        chorus.SetFrequency(static_cast<float>(positions.at(5)) / 10);
        chorus.SetWaveform(positions.at(6));
    }
};

} // namespace tq
