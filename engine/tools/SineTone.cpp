/*
 * Synthesises a sine at Frequency from the running position_, so successive Next calls continue
 * the wave.
 */
#include "engine/tools/Generators.h"

#include <cmath>
#include <numbers>

namespace tq {

void TSineTone::Next(int16_t* values, int64_t count) {
    const double scale = 32767.0 * Amplitude;
    for (int64_t i = 0; i < count; ++i, ++position_) {
        // The angle uses Frequency itself, not the rounded period, so the pitch is exact.
        const double angle = 2 * std::numbers::pi * static_cast<double>(position_) * Frequency / rate_;
        values[i] = static_cast<int16_t>(RoundToInt(std::sin(angle) * scale));
    }
}

} // namespace tq
