#include "engine/tools/Generators.h"

namespace tq {

// Half a period of +Peak, half of -Peak.
void TSquareTone::Next(int16_t* values, int64_t count) {
    const int64_t half = PeriodFrames() / 2;
    const auto peak = static_cast<int16_t>(Peak());
    for (int64_t i = 0; i < count; ++i, ++position_)
        values[i] = (position_ / half) % 2 == 0 ? peak : static_cast<int16_t>(-peak);
}

} // namespace tq
