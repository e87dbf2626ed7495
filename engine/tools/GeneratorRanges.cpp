/*
 * Checks a generator field's number or text against its bounds. The check gives back the nearest
 * bound and a message when the value is outside the bounds or is no number.
 */
#include "engine/tools/GeneratorRanges.h"

#include <charconv>
#include <cmath>

namespace tq {

TRangeResult TFieldRange::Check(double value) const {
    if (value > High)
        return {High, Message};
    if (!(value >= Low)) // not-a-number lands here too
        return {Low, Message};
    return {value, {}};
}

TRangeResult TFieldRange::Check(const std::string& text) const {
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    double value = NAN;
    if (first != std::string::npos) {
        // Only the span without outer blanks is parsed, and all of it must be the number: "12x"
        // stops early, so it becomes NaN and is answered with Low.
        const auto [end, error] = std::from_chars(text.data() + first, text.data() + last + 1, value);
        if (error != std::errc() || end != text.data() + last + 1)
            value = NAN;
    }
    return Check(value);
}

std::string ToneFrequencyLabel(int32_t rate) {
    // Integer division: at a rate of 44100 the top is 11025.
    return "Frequency (0.01-" + std::to_string(rate / 4) + ") Hz";
}

TFieldRange ToneFrequencyRange(int32_t rate) {
    return {0.01, static_cast<double>(rate / 4), "Allowable values " + ToneFrequencyLabel(rate)};
}

TFieldRange DurationRange() {
    return {0.005, 600, "Allowable values 0.005-600"};
}

TFieldRange DtmfLengthRange() {
    return {0.1, 2, "Allowable values 0.1 - 2"};
}

} // namespace tq
