#pragma once

#include "engine/dsp/Lanes.h"

#include <cmath>
#include <numbers>

namespace tq {

// Memories of one second-order state-variable filter, kept in single precision.
struct TSvfState {
    float s1 = 0;
    float s2 = 0;
};

template <class V> struct TSvfOutputsOf {
    V lp;
    V bp;
    V hp;
};

// One filter per lane (V = double for one channel, TLanes2 for two side by side): the
// coefficient's sums are formed once, and the memories, widened from single precision,
// stay in registers until Save.
template <class V> struct TSvfLanes {
    V g, onePlusG, denominator, s1, s2;

    // The coefficients and the states of as many channels as V has lanes.
    TSvfLanes(V coefficients, const TSvfState* states)
        : g(coefficients), onePlusG(1 + g), denominator(1 + g + g * g),
          s1(LanesOf<V>([&](int i) { return double(states[i].s1); })),
          s2(LanesOf<V>([&](int i) { return double(states[i].s2); })) {}

    // One step of the zero-delay-feedback (trapezoidal) state-variable filter with damping
    // 1. Unlike the explicit form it stays stable for every g > 0, up to the Nyquist
    // frequency, and puts the corner where g = tan(pi f / rate) says.
    TSvfOutputsOf<V> Step(V x) {
        const V hp = (x - onePlusG * s1 - s2) / denominator;
        const V v1 = g * hp;
        const V bp = v1 + s1;
        s1 = RoundToSingle(bp + v1);
        const V v2 = g * bp;
        const V lp = v2 + s2;
        s2 = RoundToSingle(lp + v2);
        return {lp, bp, hp};
    }

    void Save(TSvfState* states) const {
        for (int i = 0; i < kLaneCount<V>; ++i)
            states[i] = {float(Lane(s1, i)), float(Lane(s2, i))};
    }
};

// tan(pi f / rate) in extended precision.
inline long double SvfCoefficient(long double frequency, long double rate) {
    return std::tan(std::numbers::pi_v<long double> * frequency / rate);
}

} // namespace tq
