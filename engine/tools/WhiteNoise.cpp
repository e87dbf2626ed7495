/*
 * Each value is NextRandom() times 32767 times Amplitude, rounded to a 16-bit sample.
 */
#include "engine/tools/Generators.h"

namespace tq {

void TWhiteNoise::Next(int16_t* values, int64_t count) {
    const double scale = 32767.0 * Amplitude;
    for (int64_t i = 0; i < count; ++i)
        values[i] = static_cast<int16_t>(RoundToInt(NextRandom() * scale));
}

} // namespace tq
