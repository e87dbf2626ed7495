/*
 * For each band, records whether its centre lies at or below half the rate and the nearest bin in
 * an 8192-point spectrum; a rate of 0 or less disables every band and sets its centre bin to 0.
 */
#include "engine/effects/EqualizerBands.h"

#include "engine/effects/Equalizer.h"

#include <cmath>

namespace tq {

TEqualizerBands::TEqualizerBands(int32_t sampleRate) {
    const int32_t nyquist = sampleRate / 2;
    for (int band = 0; band < kBandCount; ++band) {
        const int32_t centre = kEqualizerCentres[size_t(band)];
        enabled_[size_t(band)] = sampleRate > 0 && centre <= nyquist;
        centreBin_[size_t(band)] = sampleRate > 0 ? int(std::nearbyint(double(centre) * kSpectrumPoints / sampleRate)) : 0;
    }
}

} // namespace tq
