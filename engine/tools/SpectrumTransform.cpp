#include "engine/tools/SpectrumTransform.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace tq {
namespace {

void BitReverseOrder(std::vector<std::complex<double>>& values) {
    const uint64_t size = values.size();
    const int bits = std::countr_zero(size);
    for (uint64_t i = 0; i < size; ++i) {
        uint64_t reversed = 0;
        for (int bit = 0; bit < bits; ++bit)
            reversed |= ((i >> bit) & 1u) << (bits - 1 - bit);
        if (reversed > i)
            std::swap(values[i], values[reversed]);
    }
}

// Every group of span entries combined by butterflies whose twiddle factor turns by
// 2 pi / span each step, by the rotation recurrence rather than a sine per step.
void Butterflies(std::vector<std::complex<double>>& values, size_t span) {
    const size_t half = span / 2;
    const double halfAngleSine = std::sin(std::numbers::pi / static_cast<double>(span));
    const std::complex<double> step(-2 * halfAngleSine * halfAngleSine,
                                    std::sin(2 * std::numbers::pi / static_cast<double>(span)));
    for (size_t group = 0; group < values.size(); group += span) {
        std::complex<double> w = 1;
        for (size_t j = group; j < group + half; ++j) {
            const std::complex<double> t = w * values[j + half];
            values[j + half] = values[j] - t;
            values[j] += t;
            w += w * step;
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
