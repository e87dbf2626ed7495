#include "engine/tools/SpectrumTransform.h"

#include <bit>
#include <cmath>
#include <numbers>

namespace tq {
namespace {

void BitReverseOrder(std::vector<std::complex<double>>& values) {
    const size_t size = values.size();
    // reversed counts up in mirrored binary: add 1 at the top bit and carry downwards.
    for (size_t i = 0, reversed = 0; i < size; ++i) {
        if (reversed > i)
            std::swap(values[i], values[reversed]);
        size_t bit = size >> 1;
        while (bit > 0 && (reversed & bit)) {
            reversed ^= bit;
            bit >>= 1;
        }
        reversed |= bit;
    }
}

// Every group of span entries combined by butterflies whose twiddle factor turns by
// 2 pi / span each step, by the rotation recurrence rather than a sine per step. The
// products are written out: the library's complex product checks for infinities on
// every call, which costs more than the whole butterfly.
void Butterflies(std::vector<std::complex<double>>& values, size_t span) {
    const size_t half = span / 2;
    const double halfAngleSine = std::sin(std::numbers::pi / static_cast<double>(span));
    const double stepRe = -2 * halfAngleSine * halfAngleSine;
    const double stepIm = std::sin(2 * std::numbers::pi / static_cast<double>(span));
    auto* x = reinterpret_cast<double(*)[2]>(values.data());
    for (size_t group = 0; group < values.size(); group += span) {
        double wRe = 1;
        double wIm = 0;
        for (size_t j = group; j < group + half; ++j) {
            const double tRe = wRe * x[j + half][0] - wIm * x[j + half][1];
            const double tIm = wRe * x[j + half][1] + wIm * x[j + half][0];
            x[j + half][0] = x[j][0] - tRe;
            x[j + half][1] = x[j][1] - tIm;
            x[j][0] += tRe;
            x[j][1] += tIm;
            const double turnRe = wRe * stepRe - wIm * stepIm;
            const double turnIm = wRe * stepIm + wIm * stepRe;
            wRe += turnRe;
            wIm += turnIm;
        }
    }
}

} // namespace

bool Radix2Transform(std::vector<std::complex<double>>& values) {
    if (values.size() < 2 || !std::has_single_bit(values.size()))
        return false;
    BitReverseOrder(values);
    for (size_t span = 2; span <= values.size(); span *= 2)
        Butterflies(values, span);
    return true;
}

} // namespace tq
