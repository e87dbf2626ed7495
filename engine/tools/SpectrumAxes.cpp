/*
 * Maps frequencies to pixels on a linear or base-10 logarithmic axis and chooses its tick values.
 * SetDataRange sets the full extent, and it moves the visible range only while the user has not
 * zoomed. Zoom and Scroll set the zoomed flag, and ZoomOutFull clears it. ToPixel and ToValue are
 * inverses over the current minimum and maximum.
 */
#include "engine/tools/SpectrumAxes.h"

#include <algorithm>
#include <cmath>

namespace tq {
namespace {

// The logarithmic axis cannot reach 0: a range starting there starts at this instead.
constexpr double kLowestLogValue = 1e-3;

} // namespace

void TFrequencyAxis::SetDataRange(double first, double last) {
    dataFirst_ = first;
    // A last that is not above first (or is NaN) widens the range to first + 1, so ToPixel never
    // divides by zero width.
    dataLast_ = last > first ? last : first + 1;
    if (!zoomed_)
        ZoomOutFull();
}

void TFrequencyAxis::Zoom(double from, double to) {
    // An empty drag would make the range zero wide, so it is ignored.
    if (from == to)
        return;
    minimum_ = std::min(from, to);
    maximum_ = std::max(from, to);
    zoomed_ = true;
}

void TFrequencyAxis::ZoomOutFull() {
    minimum_ = dataFirst_;
    maximum_ = dataLast_;
    zoomed_ = false;
}

void TFrequencyAxis::Scroll(double delta) {
    if (logarithmic_) {
        // The log scroll scales both ends by the same ratio to keep the visible decades constant:
        // minimum 100 and delta 100 give a ratio of 2, so 100-1000 becomes 200-2000.
        const double ratio =
            std::max(minimum_ + delta, kLowestLogValue) / std::max(minimum_, kLowestLogValue);
        minimum_ *= ratio;
        maximum_ *= ratio;
    } else {
        minimum_ += delta;
        maximum_ += delta;
    }
    zoomed_ = true;
}

double TFrequencyAxis::Position(double value) const {
    return logarithmic_ ? std::log10(std::max(value, kLowestLogValue)) : value;
}

double TFrequencyAxis::FromPosition(double position) const {
    return logarithmic_ ? std::pow(10.0, position) : position;
}

double TFrequencyAxis::ToPixel(double value, double left, double width) const {
    const double low = Position(minimum_);
    return left + (Position(value) - low) / (Position(maximum_) - low) * width;
}

double TFrequencyAxis::ToValue(double pixel, double left, double width) const {
    const double low = Position(minimum_);
    return FromPosition(low + (pixel - left) / width * (Position(maximum_) - low));
}

std::vector<double> TFrequencyAxis::Ticks(int maxTicks) const {
    if (!logarithmic_)
        return LinearTicks(minimum_, maximum_, maxTicks);
    std::vector<double> ticks;
    const double low = std::max(minimum_, kLowestLogValue);
    // Walks the decades from the one at or below the low end, keeping 1, 2 and 5 times each decade
    // within range; 20 to 1000 gives 20, 50, 100, 200, 500 and 1000.
    for (double decade = std::pow(10.0, std::floor(std::log10(low))); decade <= maximum_; decade *= 10)
        for (double multiple : {1.0, 2.0, 5.0})
            if (decade * multiple >= low && decade * multiple <= maximum_)
                ticks.push_back(decade * multiple);
    // Too many labels for the width: keep the decades only.
    if (static_cast<int>(ticks.size()) > maxTicks)
        std::erase_if(ticks, [](double tick) {
            // The small offset keeps an exact power of ten, whose log10 may round just below an
            // integer, in its own decade.
            const double mantissa = tick / std::pow(10.0, std::floor(std::log10(tick) + 1e-9));
            return std::abs(mantissa - 1) > 1e-6;
        });
    return ticks;
}

std::vector<double> LinearTicks(double minimum, double maximum, int count) {
    std::vector<double> ticks;
    if (!(maximum > minimum) || count < 1)
        return ticks;
    // The step is the first of 1, 2, 5 or 10 times a power of ten that is at least the rough step:
    // 0 to 100 in 4 gives a rough step of 25, which becomes 50, with ticks 0, 50 and 100.
    const double rough = (maximum - minimum) / count;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power * 10;
    for (double multiple : {1.0, 2.0, 5.0})
        if (power * multiple >= rough) {
            step = power * multiple;
            break;
        }
    // The tolerance keeps a tick that falls on maximum despite rounding, and near-zero ticks are
    // snapped to exact 0.
    for (double tick = std::ceil(minimum / step) * step; tick <= maximum + step * 1e-9; tick += step)
        ticks.push_back(std::abs(tick) < step * 1e-9 ? 0 : tick);
    return ticks;
}

} // namespace tq
