#pragma once

#include <cmath>
#include <numbers>

namespace tq {

// Memories of one second-order state-variable filter, kept in single precision.
struct TSvfState {
    float s1 = 0;
    float s2 = 0;
};

struct TSvfOutputs {
    double lp;
    double bp;
    double hp;
};

// One step of the zero-delay-feedback (trapezoidal) state-variable filter with damping 1.
// Unlike the explicit form it stays stable for every g > 0, up to the Nyquist frequency,
// and puts the corner where g = tan(pi f / rate) says.
inline TSvfOutputs SvfStep(TSvfState& state, double g, double x) {
    const double hp = (x - (1 + g) * state.s1 - state.s2) / (1 + g + g * g);
    const double v1 = g * hp;
    const double bp = v1 + state.s1;
    state.s1 = float(bp + v1);
    const double v2 = g * bp;
    const double lp = v2 + state.s2;
    state.s2 = float(lp + v2);
    return {lp, bp, hp};
}

// tan(pi f / rate) in extended precision.
inline long double SvfCoefficient(long double frequency, long double rate) {
    return std::tan(std::numbers::pi_v<long double> * frequency / rate);
}

} // namespace tq
