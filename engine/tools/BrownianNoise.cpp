#include "engine/tools/Generators.h"

namespace tq {

void TBrownianNoise::ResetWalk() {
    level_ = 0;
    first_ = true;
}

// Steps of up to 32767 / 8; a step that would leave ±32767 is taken the other way, so
// the walk stays in range before it is scaled.
void TBrownianNoise::Next(int16_t* values, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        if (!first_) {
            const auto step = static_cast<int32_t>(RoundToInt(NextRandom() * 32767 / 8));
            const int32_t next = level_ + step;
            level_ = next > 32767 || next < -32767 ? level_ - step : next;
        }
        first_ = false;
        values[i] = static_cast<int16_t>(RoundToInt(level_ * static_cast<double>(Amplitude)));
    }
}

} // namespace tq
