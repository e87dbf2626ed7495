#pragma once

#include "engine/effects/AlignedEffect.h"

#include <array>
#include <vector>

namespace tq {

inline constexpr std::array<int, 10> kEqualizerCentres{28, 56, 112, 225, 450, 900, 1800, 3600, 7200, 15000};

// The gains of the first points / 2 bins for the ten band positions (fifths of a decibel):
// each band whose centre lies below half the rate holds its value on the bins within a
// tenth of its centre bin, the bins between two bands are interpolated linearly, and
// the bins above the last band take its value. No band at all leaves every bin flat.
std::vector<int8_t> EqualizerBins(const std::vector<int>& positions, int32_t sampleRate, int points);

// The shared equalizer with the ten bands of the dialog, kept in place despite its
// filter's delay of N / 8 frames.
class TEqualizer final : public TAlignedEffect {
public:
    TEqualizer(const TDocumentState& document, Tdsp& dsp) : TAlignedEffect(document, "Equalizer", dsp) {}
    const char* ClassName() const override { return "TEqualizer"; }
    void SetPositions(const std::vector<int>& positions) override;

protected:
    int64_t Lag() const override { return Points() / 8; }
    void ProcessBlock(int16_t* samples, int64_t frames, int channels) override {
        Dsp.Equalizer.Process(BlockBytes(samples), BlockSize(frames, channels), 16, static_cast<uint8_t>(channels),
                              false);
    }
    void ClearRunningState() override { Dsp.Equalizer.ClearState(); }

private:
    int Points() const { return 2 << static_cast<int>(Dsp.Equalizer.FFTSize()); }
};

} // namespace tq
