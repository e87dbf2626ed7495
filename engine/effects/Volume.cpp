#include "engine/effects/Volume.h"

#include "engine/document/TqStreams.h"

#include <cmath>

namespace tq {

void TVolume::ProcessBlock(int16_t* samples, int64_t frames, int channels) {
    const long double factor = static_cast<long double>(Percent) / 100.0L;
    for (int64_t i = 0; i < frames * channels; ++i)
        samples[i] = ClipSample(static_cast<int32_t>(std::nearbyint(samples[i] * factor)));
}

} // namespace tq
