#pragma once

#include <cstdint>

namespace tq {

// numerator / denominator (denominator > 0) rounded to the nearest integer, halves to the
// even neighbour, exactly in integers.
inline int64_t DivideRoundedToEven(int64_t numerator, int64_t denominator) {
    int64_t quotient = numerator / denominator;
    int64_t remainder = numerator % denominator;
    if (remainder < 0) {
        --quotient;
        remainder += denominator;
    }
    const int64_t twice = 2 * remainder;
    if (twice > denominator || (twice == denominator && (quotient & 1) != 0))
        ++quotient;
    return quotient;
}

} // namespace tq
