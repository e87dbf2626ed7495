#pragma once

namespace tq {

// x weighted by window shape type at point n of N: 0 rectangle, 1 Hanning, 2 triangle,
// 3 Hamming, 4 Gauss, 5 Blackman, 6 Blackman-Harris; any other type returns x.
double Weight(int n, int points, int type, double x);

} // namespace tq
