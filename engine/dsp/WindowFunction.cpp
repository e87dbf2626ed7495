/*
 * Multiplies x by a window weight at point n of points. The cosine windows take points as their
 * period, so Hanning is 0 at n = 0 and 1 at n = points / 2. The Gauss weight peaks at n = points /
 * 2 and falls to exp(−5) at n = 0.
 */
#include "engine/dsp/WindowFunction.h"

#include <cmath>
#include <numbers>

namespace tq {

double Weight(int n, int points, int type, double x) {
    constexpr double kTwoPi = 2 * std::numbers::pi;
    const double N = points;
    switch (type) {
    case 1: return x * (0.5 - 0.5 * std::cos(kTwoPi * n / N));
    case 2: return x * (n < points / 2 ? 2.0 * n / (N - 1) : 2 - 2.0 * n / (N - 1));
    case 3: return x * (0.54 - 0.46 * std::cos(kTwoPi * n / N));
    case 4: {
        const double u = (2.0 * n - N) / N;
        return x * std::exp(-5 * u * u);
    }
    case 5: return x * (0.42 - 0.5 * std::cos(kTwoPi * n / N) + 0.08 * std::cos(2 * kTwoPi * n / N));
    case 6: {
        const double t = kTwoPi * (n + 0.5) / N;
        return x * (0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t));
    }
    default: return x;
    }
}

} // namespace tq
