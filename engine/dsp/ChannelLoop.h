#pragma once

#include <cstdint>

namespace tq {

// Replaces each sample of one channel of an interleaved block by step(sample), in the
// work domain of layout L.
template <class L, class Step>
void MapChannel(uint8_t* data, int32_t frames, int channels, int channel, Step&& step) {
    uint8_t* p = data + channel * L::kBytes;
    const int stride = channels * L::kBytes;
    for (int32_t f = 0; f < frames; ++f, p += stride)
        L::WriteWork(p, step(L::ReadWork(p)));
}

} // namespace tq
