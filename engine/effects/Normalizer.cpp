/*
 * Finds the range's peak once, at construction, and turns the dialog's level into a gain from it.
 * Every processed sample is then multiplied by that gain and rounded with nearbyint.
 */
#include "engine/effects/Normalizer.h"

#include <cmath>
#include <cstdlib>

namespace tq {

TNormalizer::TNormalizer(const TDocumentState& document) : TEffectPreview(document, "Normalize") {
    int32_t peak = 0;
    ScanFrames(*Data.Store, WorkStart(), WorkEnd(), [&](int16_t* values, int64_t frames, int channels) {
        for (int64_t i = 0; i < frames * channels; ++i)
            peak = std::max(peak, std::abs(static_cast<int32_t>(values[i])));
    });
    peak_ = static_cast<uint16_t>(peak);
}

void TNormalizer::SetPositions(const std::vector<int>& positions) {
    level_ = static_cast<float>(positions.at(0)) / 100.0f;
    if (peak_ > 0)
        gain_ = static_cast<float>(static_cast<double>(level_) * 32767.0 / peak_);
}

void TNormalizer::ProcessBlock(int16_t* samples, int64_t frames, int channels) {
    if (peak_ == 0)
        return;
    const double gain = gain_;
    for (int64_t i = 0; i < frames * channels; ++i)
        samples[i] = static_cast<int16_t>(std::nearbyint(gain * samples[i]));
}

} // namespace tq
