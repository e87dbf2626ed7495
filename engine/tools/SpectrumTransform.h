#pragma once

#include <complex>
#include <vector>

namespace tq {

// The analyser's radix-2 transform in place, kernel e^(+2 pi i nk/N), unscaled. The size
// must be a power of two from 2 up; otherwise the values are left as they are and the
// answer is false.
bool Radix2Transform(std::vector<std::complex<double>>& values);

} // namespace tq
