/*
 * Replaces each value with its difference from the value FilterOrder frames earlier, using the
 * history window that TFirEffect supplies.
 */
#include "engine/effects/HighPassFIR.h"

#include "engine/document/TqStreams.h"

namespace tq {

void THighPassFIR::Filter(const int16_t* input, int16_t* output, int64_t frames, int channels,
                          int64_t firstIndex) {
    const int64_t delay = FilterOrder;
    for (int64_t j = 0; j < frames; ++j)
        for (int c = 0; c < channels; ++c) {
            const int32_t current = input[(j + delay) * channels + c];
            const int32_t earlier = input[j * channels + c];
            // The input starts with delay history frames, so index j + delay is block frame j.
            // Document frames up to delay give 0; for example, with order 2, frames 0 to 2 become
            // 0 and frame 3 becomes x3 - x1.
            output[j * channels + c] = firstIndex + j > delay ? ClipSample(current - earlier) : int16_t{0};
        }
}

} // namespace tq
