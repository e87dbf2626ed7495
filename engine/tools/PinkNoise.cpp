#include "engine/tools/Generators.h"

#include <bit>

namespace tq {

void TPinkNoise::ResetWalk() {
    rowSum_ = 0;
    for (double& row : rows_) {
        row = NextRandom();
        rowSum_ += row;
    }
    position_ = 0;
}

// Frame n renews the source of the octave given by the count of trailing zero bits of n,
// so source k changes every 2^(k+1) frames; a fresh white value each frame fills the top
// octave. The sum of kOctaves + 1 values in [-1, 1) is scaled back into range.
void TPinkNoise::Next(int16_t* values, int64_t count) {
    const double scale = 32767.0 * Amplitude / (kOctaves + 1);
    for (int64_t i = 0; i < count; ++i) {
        ++position_;
        const int row = std::countr_zero(position_) % kOctaves;
        const double fresh = NextRandom();
        rowSum_ += fresh - rows_[row];
        rows_[row] = fresh;
        values[i] = static_cast<int16_t>(RoundToInt((rowSum_ + NextRandom()) * scale));
    }
}

} // namespace tq
