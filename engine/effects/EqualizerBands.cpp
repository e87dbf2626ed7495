#include "engine/effects/EqualizerBands.h"

#include "engine/dsp/Equalizer.h"

#include <algorithm>
#include <cmath>

namespace tq {
namespace {

int RoundEven(double value) { return int(std::nearbyint(value)); }

int8_t Clamped(int position) { return int8_t(std::clamp(position, -100, 100)); }

} // namespace

TEqualizerBands::TEqualizerBands(int32_t sampleRate) {
    const int32_t nyquist = sampleRate / 2;
    for (int band = 0; band < kBandCount; ++band) {
        enabled_[size_t(band)] = sampleRate > 0 && kCentreHertz[size_t(band)] <= nyquist;
        centreBin_[size_t(band)] =
            sampleRate > 0 ? RoundEven(double(kCentreHertz[size_t(band)]) * kSpectrumPoints / sampleRate) : 0;
    }
}

int TEqualizerBands::FirstBin(int band) const {
    if (band == 0)
        return 0;
    const int centre = CentreBin(band);
    return centre - RoundEven(0.1 * centre);
}

int TEqualizerBands::LastBin(int band) const {
    const int centre = CentreBin(band);
    return centre + RoundEven(0.1 * centre) - 1;
}

std::vector<int8_t> TEqualizerBands::BinGains(const TPositions& positions) const {
    std::vector<int8_t> gains(kBins, 0);
    auto set = [&gains](int bin, int value) {
        if (bin >= 0 && bin < kBins)
            gains[size_t(bin)] = Clamped(value);
    };
    int previous = -1;
    for (int band = 0; band < kBandCount; ++band) {
        if (!Enabled(band))
            continue;
        const int position = positions[size_t(band)];
        if (previous >= 0) {
            // The gap between the previous band's range and this one's.
            const int from = LastBin(previous), to = FirstBin(band);
            const int start = positions[size_t(previous)];
            for (int bin = from + 1; bin < to; ++bin)
                set(bin, RoundEven(start + double(position - start) * (bin - from) / (to - from)));
        }
        for (int bin = FirstBin(band); bin <= LastBin(band); ++bin)
            set(bin, position);
        previous = band;
    }
    if (previous >= 0)
        for (int bin = LastBin(previous) + 1; bin < kBins; ++bin)
            set(bin, positions[size_t(previous)]);
    return gains;
}

void TEqualizerBands::ApplyTo(TDCEqualizer& equalizer, const TPositions& positions) const {
    const std::vector<int8_t> gains = BinGains(positions);
    for (int bin = 0; bin < kBins; ++bin)
        equalizer.SetBand(0, bin, gains[size_t(bin)]);
}

} // namespace tq
