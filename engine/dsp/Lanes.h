#pragma once

#include <cstdint>
#include <type_traits>

#include <emmintrin.h>

// Two channels' recursions side by side in the two lanes of one vector of doubles. The
// vector's operators (+ - * / and a double on either side) work lane by lane with the same
// IEEE double operations as one channel alone, so each lane gives the bits it would give by
// itself; the same kernel code is written once for V = double (one channel) and V = TLanes2.
namespace tq {

using TLanes2 = __m128d;

template <class V> inline constexpr int kLaneCount = std::is_same_v<V, double> ? 1 : 2;

// A vector whose lane i is value(i).
template <class V, class Value> V LanesOf(Value&& value) {
    if constexpr (std::is_same_v<V, double>)
        return value(0);
    else
        return _mm_setr_pd(value(0), value(1));
}

// A vector of values[0], values[1] ...
template <class V> V LanesAt(const double* values) {
    return LanesOf<V>([&](int i) { return values[i]; });
}

inline double Lane(double v, int) { return v; }
inline double Lane(TLanes2 v, int i) { return i == 0 ? _mm_cvtsd_f64(v) : _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }

// Each lane rounded to single precision, as a float memory would hold it. The one-lane
// form goes through the vector conversions too: GCC 12 at -O2, given double(float(v)),
// dropped the rounding in some of its uses.
inline double RoundToSingle(double v) { return _mm_cvtsd_f64(_mm_cvtps_pd(_mm_cvtpd_ps(_mm_set_sd(v)))); }
inline TLanes2 RoundToSingle(TLanes2 v) { return _mm_cvtps_pd(_mm_cvtpd_ps(v)); }

// A kernel made of its state (kept in a local, so its lanes can stay in registers), the
// step per frame, step(state, x), and what Close saves, save(state).
template <class State, class Step, class Save> struct TLaneKernel {
    State state;
    Step step;
    Save save;
    template <class V> V operator()(V x) { return step(state, x); }
    void Close() { save(state); }
};
template <class State, class Step, class Save> TLaneKernel(State, Step, Save) -> TLaneKernel<State, Step, Save>;

// Runs each pair of neighbouring channels of an interleaved block through a two-lane
// kernel, and a last odd channel through a one-lane kernel, over all frames: the channels
// are independent, so the order of the groups does not change a bit. open(V{}, c) gives
// the kernel of channels c.., with operator()(V) -> V per frame and Close() at the end;
// write(p, y) stores each lane's result (by default in the layout's work domain).
template <class L, class V, class Open, class Write>
void MapLaneGroup(uint8_t* data, int32_t frames, int channels, int c, Open& open, Write& write) {
    auto kernel = open(V{}, c);
    const int stride = channels * L::kBytes;
    uint8_t* p = data + c * L::kBytes;
    for (int32_t f = 0; f < frames; ++f, p += stride) {
        const V y = kernel(LanesOf<V>([&](int i) { return L::ReadWork(p + i * L::kBytes); }));
        for (int i = 0; i < kLaneCount<V>; ++i)
            write(p + i * L::kBytes, Lane(y, i));
    }
    kernel.Close();
}

template <class L, class Open, class Write>
void MapChannelPairs(uint8_t* data, int32_t frames, int channels, Open&& open, Write&& write) {
    int c = 0;
    for (; c + 1 < channels; c += 2)
        MapLaneGroup<L, TLanes2>(data, frames, channels, c, open, write);
    if (c < channels)
        MapLaneGroup<L, double>(data, frames, channels, c, open, write);
}

template <class L, class Open> void MapChannelPairs(uint8_t* data, int32_t frames, int channels, Open&& open) {
    MapChannelPairs<L>(data, frames, channels, open, [](uint8_t* p, double y) { L::WriteWork(p, y); });
}

} // namespace tq
