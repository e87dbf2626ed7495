/*
 * Negates every value of the range in place through ChangeInPlace, then reports the step as done.
 */
#include "engine/effects/Invert.h"

namespace tq {

void TInvert::Execute(const TtqAudiodata& data) {
    ChangeInPlace(data, [](int16_t* samples, int64_t frames, int channels) {
        for (int64_t i = 0; i < frames * channels; ++i)
            samples[i] = static_cast<int16_t>(-samples[i]);
    });
    Done();
}

} // namespace tq
