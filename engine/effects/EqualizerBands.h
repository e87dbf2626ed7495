#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tq {

class TDCEqualizer;

// The equalizer dialog's ten bands spread over the bins of the processor's 8192-point
// spectrum: each band's gain covers ±10 % around its centre bin, the bins between two
// bands are interpolated linearly, and the bins above the last enabled band keep its gain.
class TEqualizerBands {
public:
    static constexpr int kBandCount = 10;
    static constexpr int kSpectrumPoints = 8192;
    static constexpr int kBins = kSpectrumPoints / 2;
    static constexpr std::array<int32_t, kBandCount> kCentreHertz = {28,   56,   112,  225,  450,
                                                                   900,  1800, 3600, 7200, 15000};
    using TPositions = std::array<int, kBandCount>;

    explicit TEqualizerBands(int32_t sampleRate);

    // A band whose centre lies above half the sample rate cannot be set.
    bool Enabled(int band) const { return enabled_[size_t(band)]; }
    int CentreBin(int band) const { return centreBin_[size_t(band)]; }
    // Gain of every bin 0..kBins-1 (fifths of a decibel) for the band positions.
    std::vector<int8_t> BinGains(const TPositions& positions) const;
    // Writes BinGains into the processor's settings of channel 0.
    void ApplyTo(TDCEqualizer& equalizer, const TPositions& positions) const;

private:
    int FirstBin(int band) const;
    int LastBin(int band) const;

    std::array<bool, kBandCount> enabled_{};
    std::array<int, kBandCount> centreBin_{};
};

} // namespace tq
