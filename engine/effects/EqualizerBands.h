#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tq {

// The equalizer dialog's ten bands over the processor's 8192-point spectrum: which bands
// the document's rate allows and where their centres lie. The gains the bands give each
// bin are the effect's (EqualizerBins).
class TEqualizerBands {
public:
    static constexpr int kBandCount = 10;
    static constexpr int kSpectrumPoints = 8192;
    using TPositions = std::array<int, kBandCount>;

    explicit TEqualizerBands(int32_t sampleRate);

    // A band whose centre lies above half the sample rate cannot be set.
    bool Enabled(int band) const { return enabled_[size_t(band)]; }
    int CentreBin(int band) const { return centreBin_[size_t(band)]; }

private:
    std::array<bool, kBandCount> enabled_{};
    std::array<int, kBandCount> centreBin_{};
};

} // namespace tq
