#pragma once

#include <cstdint>

namespace tq {

namespace detail {

template <class L, int kChannels, class Step>
void MapFramesOf(uint8_t* data, int32_t frames, int channels, Step& step) {
    const int count = kChannels > 0 ? kChannels : channels;
    uint8_t* p = data;
    for (int32_t f = 0; f < frames; ++f)
        for (int c = 0; c < count; ++c, p += L::kBytes)
            L::WriteWork(p, step(c, L::ReadWork(p)));
}

} // namespace detail

// Replaces every sample of an interleaved block by step(channel, sample), in the work
// domain of layout L, frame by frame. The channels' recursions are independent, so going
// frame by frame lets the processor overlap them; mono and stereo get unrolled loops.
template <class L, class Step> void MapFrames(uint8_t* data, int32_t frames, int channels, Step&& step) {
    if (channels == 1)
        detail::MapFramesOf<L, 1>(data, frames, channels, step);
    else if (channels == 2)
        detail::MapFramesOf<L, 2>(data, frames, channels, step);
    else
        detail::MapFramesOf<L, 0>(data, frames, channels, step);
}

} // namespace tq
