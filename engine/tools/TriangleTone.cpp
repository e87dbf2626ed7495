#include "engine/tools/Generators.h"

namespace tq {

// H frames rising to +Peak, then H falling from +Peak to one step above -Peak.
void TTriangleTone::Next(int16_t* values, int64_t count) {
    const int64_t half = PeriodFrames() / 2;
    const int32_t peak = Peak();
    for (int64_t i = 0; i < count; ++i, ++position_) {
        const int64_t k = position_ % (2 * half);
        const int64_t steps = k < half ? k + 1 : 2 * half - k;
        const double level = static_cast<double>(steps) * 65534.0 * Amplitude / static_cast<double>(half);
        values[i] = static_cast<int16_t>(RoundToInt(level) - peak);
    }
}

} // namespace tq
