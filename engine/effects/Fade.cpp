/*
 * Scales each frame's values by a factor that grows or shrinks linearly across the range.
 */
#include "engine/effects/Fade.h"

#include "engine/dsp/SampleLayout.h"

namespace tq {

void TFade::ProcessBlock(int16_t* samples, int64_t frames, int channels) {
    const auto length = static_cast<double>(WorkEnd() - WorkStart());
    for (int64_t i = 0; i < frames; ++i) {
        // framesDone_ carries over from block to block and is reset only by ClearRunningState. For
        // a 4-frame range, a fade-in gives factors 0.25, 0.5, 0.75 and 1, and a fade-out gives
        // 0.75, 0.5, 0.25 and 0.
        const double rising = static_cast<double>(++framesDone_) / length;
        const double factor = FadeKind == FadeIn ? rising : 1.0 - rising;
        for (int c = 0; c < channels; ++c) {
            int16_t& value = samples[i * channels + c];
            value = static_cast<int16_t>(RoundToInt(factor * value));
        }
    }
}

} // namespace tq
