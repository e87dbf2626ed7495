/*
 * Turns the ten dialog positions into a gain per spectrum bin and loads those gains into the
 * shared processor's equalizer. EnabledBands picks the bands whose centre is at most half the rate
 * and gives each one a flat run of bins. EqualizerBins fills those runs and ramps linearly across
 * the gaps. SetPositions sends every bin's gain to the processor.
 */
#include "engine/effects/Equalizer.h"

#include <algorithm>
#include <cmath>

namespace tq {

namespace {

// An inclusive run of bins, first to last, that all take value.
struct TBandRange {
    int64_t first;
    int64_t last;
    int value;
};

std::vector<TBandRange> EnabledBands(const std::vector<int>& positions, int32_t sampleRate, int points) {
    std::vector<TBandRange> bands;
    for (size_t k = 0; k < kEqualizerCentres.size(); ++k) {
        const int centre = kEqualizerCentres[k];
        if (sampleRate / 2 < centre)
            continue;
        // Example: centre 1800 at 44100 Hz with 8192 points gives bin round(334.4) = 334 and reach
        // round(33.4) = 33, so the run is 301 to 366. Band 0 always starts at bin 0, so the bins
        // below its centre take its value.
        const int64_t bin = std::llrint(double(centre) * points / sampleRate);
        const int64_t reach = std::llrint(0.1 * double(bin));
        const int64_t first = k == 0 ? 0 : bin - reach;
        // When reach is 0, bin + reach - 1 would fall below first, and the max keeps a one-bin
        // run. positions.at(k) throws if positions has no entry for an enabled band.
        bands.push_back({first, std::max(first, bin + reach - 1), positions.at(k)});
    }
    return bands;
}

} // namespace

std::vector<int8_t> EqualizerBins(const std::vector<int>& positions, int32_t sampleRate, int points) {
    // The result has points / 2 bins, and set ignores any bin of a run that falls outside that
    // count.
    std::vector<int8_t> bins(static_cast<size_t>(points / 2), 0);
    const auto count = static_cast<int64_t>(bins.size());
    const auto set = [&](int64_t bin, double value) {
        if (bin >= 0 && bin < count)
            bins[static_cast<size_t>(bin)] = static_cast<int8_t>(std::lrint(value));
    };
    const std::vector<TBandRange> bands = EnabledBands(positions, sampleRate, points);
    for (size_t i = 0; i < bands.size(); ++i) {
        const TBandRange& band = bands[i];
        for (int64_t bin = band.first; bin <= band.last; ++bin)
            set(bin, band.value);
        const bool lastBand = i + 1 == bands.size();
        // The gap runs up to the next band's first bin. If that bin is at or below band.last, the
        // ramp loop does nothing.
        const int64_t gapEnd = lastBand ? count : bands[i + 1].first;
        // The last band ramps toward its own value, so every bin above it stays flat at that value
        // up to the end.
        const int next = lastBand ? band.value : bands[i + 1].value;
        for (int64_t bin = band.last + 1; bin < gapEnd; ++bin)
            set(bin, band.value + double(next - band.value) * double(bin - band.last) / double(gapEnd - band.last));
    }
    return bins;
}

void TEqualizer::SetPositions(const std::vector<int>& positions) {
    const std::vector<int8_t> bins = EqualizerBins(positions, SampleRate(), Points());
    for (size_t bin = 0; bin < bins.size(); ++bin)
        Dsp.Equalizer.SetBand(0, static_cast<int>(bin), bins[bin]);
}

} // namespace tq
