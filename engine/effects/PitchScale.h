#pragma once

#include "engine/effects/AlignedEffect.h"

namespace tq {

// The shared pitch scaler at the dialog's pitch (thousandths) on channel 0, with an
// oversampling of 8, kept in place. Its queue holds N - N / 8 frames, and the windowed
// overlap-add puts the frame's centre another N / 8 later: the sound comes out N frames
// late, as cross-correlation of the result with its input shows.
class TPitchScale final : public TAlignedEffect {
public:
    static constexpr int kOversampling = 8;

    TPitchScale(const TDocumentState& document, Tdsp& dsp) : TAlignedEffect(document, "Pitch Scale", dsp) {
        Dsp.PitchScale.SetOversampling(0, kOversampling);
    }
    const char* ClassName() const override { return "TPitchScale"; }
    void SetPositions(const std::vector<int>& positions) override {
        Dsp.PitchScale.SetPitch(0, static_cast<uint16_t>(positions.at(0)));
    }

protected:
    int64_t Lag() const override { return 2 << static_cast<int>(Dsp.PitchScale.FFTSize()); }
    void ProcessBlock(int16_t* samples, int64_t frames, int channels) override {
        Dsp.PitchScale.Process(BlockBytes(samples), BlockSize(frames, channels), SampleRate(), 16,
                               static_cast<uint8_t>(channels), false);
    }
    void ClearRunningState() override { Dsp.PitchScale.ClearState(); }
};

} // namespace tq
