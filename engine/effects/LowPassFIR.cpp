/*
 * Moving average over interleaved 16-bit blocks whose input starts with HistoryFrames() frames of
 * history. Each channel keeps a running window sum: it adds the newest value and drops the oldest
 * for every output frame.
 */
#include "engine/effects/LowPassFIR.h"

#include "engine/effects/Rounding.h"

namespace tq {

void TLowPassFIR::Filter(const int16_t* input, int16_t* output, int64_t frames, int channels,
                         int64_t firstIndex) {
    const int64_t history = HistoryFrames();
    // Frame k of input is document frame firstIndex - history + k.
    const int64_t firstCounted = std::max<int64_t>(0, 1 - (firstIndex - history));
    for (int c = 0; c < channels; ++c) {
        auto value = [&](int64_t k) -> int64_t { return k < firstCounted ? 0 : input[k * channels + c]; };
        int64_t sum = 0;
        for (int64_t k = 0; k < history; ++k)
            sum += value(k);
        for (int64_t j = 0; j < frames; ++j) {
            sum += value(j + history);
            output[j * channels + c] = static_cast<int16_t>(DivideRoundedToEven(sum, FilterOrder));
            sum -= value(j);
        }
    }
}

} // namespace tq
