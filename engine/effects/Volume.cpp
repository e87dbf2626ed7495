#include "engine/effects/Volume.h"

#include "engine/document/TqStreams.h"

#include <cmath>

namespace tq {

void TVolume::ProcessBlock(int16_t* samples, int64_t frames, int channels) {
    // x × Percent / 100 in that order: dividing the percentage first would round it and
    // move exact halves off their even neighbour.
    const auto percent = static_cast<long double>(Percent);
    for (int64_t i = 0; i < frames * channels; ++i)
        samples[i] = ClipSample(static_cast<int32_t>(std::nearbyint(samples[i] * percent / 100.0L)));
}

} // namespace tq
