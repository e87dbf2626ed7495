#include "engine/tools/Generators.h"

namespace tq {

// P - 1 frames rising from just above -Peak to +Peak, then one frame of 0.
void TSawTone::Next(int16_t* values, int64_t count) {
    const int64_t period = PeriodFrames();
    const int32_t peak = Peak();
    const auto rises = static_cast<double>(period - 1);
    for (int64_t i = 0; i < count; ++i, ++position_) {
        const int64_t d = position_ % period + 1;
        const double rise = static_cast<double>(d) * 65534.0 * Amplitude / rises;
        values[i] = d < period ? static_cast<int16_t>(RoundToInt(rise) - peak) : int16_t{0};
    }
}

} // namespace tq
