#include "engine/dsp/DCFFT.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace tq {
namespace {

// Twiddles of every stage, built once: for a stage of span len, entries len/2 .. len-1
// hold e^(+2 pi i j/len) for j < len/2, so each stage reads them contiguously.
struct TTwiddles {
    std::vector<float> re = std::vector<float>(kMaxFFTPoints);
    std::vector<float> im = std::vector<float>(kMaxFFTPoints);
    TTwiddles() {
        for (int len = 2; len <= kMaxFFTPoints; len *= 2)
            for (int j = 0; j < len / 2; ++j) {
                const double angle = 2 * std::numbers::pi * j / len;
                re[len / 2 + j] = float(std::cos(angle));
                im[len / 2 + j] = float(std::sin(angle));
            }
    }
};

const TTwiddles& Twiddles() {
    static const TTwiddles twiddles;
    return twiddles;
}

} // namespace

TDCFFT::TDCFFT() : buffer_(2 * kMaxFFTPoints, 0.0f) { SetFFTSize(TDCFFTSize::fts512); }

void TDCFFT::SetFFTSize(TDCFFTSize size) {
    size_ = size;
    points_ = 2 << int(size);
    reversal_.resize(size_t(points_));
    int bits = 0;
    while ((1 << bits) < points_)
        ++bits;
    for (int n = 0; n < points_; ++n) {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((n >> b) & 1) << (bits - 1 - b);
        reversal_[size_t(n)] = uint16_t(r);
    }
}

void TDCFFT::Clear() { std::fill(buffer_.begin(), buffer_.end(), 0.0f); }

void TDCFFT::BitReverse() {
    float* x = buffer_.data();
    for (int n = 0; n < points_; ++n) {
        const int r = reversal_[size_t(n)];
        if (r > n) {
            std::swap(x[2 * n], x[2 * r]);
            std::swap(x[2 * n + 1], x[2 * r + 1]);
        }
    }
}

// Decimation in frequency: natural order in, bit-reversed out.
void TDCFFT::Forward() {
    const TTwiddles& tw = Twiddles();
    float* x = buffer_.data();
    for (int len = points_; len >= 2; len /= 2) {
        const int half = len / 2;
        const float* wr = tw.re.data() + half;
        const float* wi = tw.im.data() + half;
        for (int start = 0; start < points_; start += len) {
            float* __restrict a = x + 2 * start;
            float* __restrict b = a + 2 * half;
            for (int j = 0; j < half; ++j) {
                const float ar = a[2 * j], ai = a[2 * j + 1];
                const float dr = ar - b[2 * j], di = ai - b[2 * j + 1];
                a[2 * j] = ar + b[2 * j];
                a[2 * j + 1] = ai + b[2 * j + 1];
                b[2 * j] = dr * wr[j] - di * wi[j];
                b[2 * j + 1] = dr * wi[j] + di * wr[j];
            }
        }
    }
    if (reOrder_)
        BitReverse();
}

// Decimation in time with the conjugate twiddles: bit-reversed in, natural order out.
void TDCFFT::Inverse() {
    if (reOrder_)
        BitReverse();
    const TTwiddles& tw = Twiddles();
    float* x = buffer_.data();
    for (int len = 2; len <= points_; len *= 2) {
        const int half = len / 2;
        const float* wr = tw.re.data() + half;
        const float* wi = tw.im.data() + half;
        for (int start = 0; start < points_; start += len) {
            float* __restrict a = x + 2 * start;
            float* __restrict b = a + 2 * half;
            for (int j = 0; j < half; ++j) {
                const float br = b[2 * j] * wr[j] + b[2 * j + 1] * wi[j];
                const float bi = b[2 * j + 1] * wr[j] - b[2 * j] * wi[j];
                const float ar = a[2 * j], ai = a[2 * j + 1];
                a[2 * j] = ar + br;
                a[2 * j + 1] = ai + bi;
                b[2 * j] = ar - br;
                b[2 * j + 1] = ai - bi;
            }
        }
    }
    if (scale_) {
        const float s = 1.0f / float(points_);
        for (int i = 0; i < 2 * points_; ++i)
            x[i] *= s;
    }
}

} // namespace tq
