#include "engine/dsp/DCFFT.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <xmmintrin.h>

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

// The butterflies work on separate real and imaginary planes: stages of eight or more
// pairs are runs of whole vectors, and the three smallest are gathered into four-wide
// vectors by hand. Each element goes through the same float operations in the same order
// as one at a time, so the vectors give the same bits. (Wider vectors, tried, cost more
// than they gave: the code around, the library's sine and arc tangent among it, then
// runs slower.)

// One radix-2 step, a' = a + b, b' = (a - b) w, on one pair (float) or four (__m128,
// whose operators work lane by lane).
struct TForwardButterfly {
    template <class T> static void Apply(T& ar, T& ai, T& br, T& bi, T wr, T wi) {
        const T dr = ar - br, di = ai - bi;
        ar = ar + br;
        ai = ai + bi;
        br = dr * wr - di * wi;
        bi = dr * wi + di * wr;
    }
};

// One radix-2 step with the conjugate twiddle: t = b conj(w), a' = a + t, b' = a - t.
struct TInverseButterfly {
    template <class T> static void Apply(T& ar, T& ai, T& br, T& bi, T wr, T wi) {
        const T tr = br * wr + bi * wi;
        const T ti = bi * wr - br * wi;
        br = ar - tr;
        bi = ai - ti;
        ar = ar + tr;
        ai = ai + ti;
    }
};

// The stages of span 8, 4 and 2 together, block by block of eight pairs, so the planes
// are read and written once for all three. Forward runs them in that order, Inverse the
// other way round. Vectors hold the pairs named: p (0 1 2 3)(4 5 6 7) at the start, then
// (0 1 4 5)(2 3 6 7) for span 4 and (0 4 2 6)(1 5 3 7) for span 2.
struct TSmallTwiddles {
    __m128 r8, i8, r4, i4, r2, i2;
    explicit TSmallTwiddles(const TTwiddles& tw)
        : r8(_mm_loadu_ps(tw.re.data() + 4)), i8(_mm_loadu_ps(tw.im.data() + 4)),
          r4(_mm_setr_ps(tw.re[2], tw.re[3], tw.re[2], tw.re[3])),
          i4(_mm_setr_ps(tw.im[2], tw.im[3], tw.im[2], tw.im[3])), r2(_mm_set1_ps(tw.re[1])),
          i2(_mm_set1_ps(tw.im[1])) {}
};

inline __m128 Evens(__m128 a, __m128 b) { return _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)); }
inline __m128 Odds(__m128 a, __m128 b) { return _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)); }

void ForwardSmallStages(float* re, float* im, int points, const TSmallTwiddles& w) {
    for (int start = 0; start < points; start += 8) {
        __m128 r0 = _mm_loadu_ps(re + start), r1 = _mm_loadu_ps(re + start + 4);
        __m128 i0 = _mm_loadu_ps(im + start), i1 = _mm_loadu_ps(im + start + 4);
        TForwardButterfly::Apply(r0, i0, r1, i1, w.r8, w.i8);
        __m128 ar = _mm_movelh_ps(r0, r1), br = _mm_movehl_ps(r1, r0);
        __m128 ai = _mm_movelh_ps(i0, i1), bi = _mm_movehl_ps(i1, i0);
        TForwardButterfly::Apply(ar, ai, br, bi, w.r4, w.i4);
        __m128 cr = Evens(ar, br), dr = Odds(ar, br), ci = Evens(ai, bi), di = Odds(ai, bi);
        TForwardButterfly::Apply(cr, ci, dr, di, w.r2, w.i2);
        const __m128 lr = _mm_unpacklo_ps(cr, dr), hr = _mm_unpackhi_ps(cr, dr);
        const __m128 li = _mm_unpacklo_ps(ci, di), hi = _mm_unpackhi_ps(ci, di);
        _mm_storeu_ps(re + start, _mm_movelh_ps(lr, hr));
        _mm_storeu_ps(re + start + 4, _mm_movehl_ps(hr, lr));
        _mm_storeu_ps(im + start, _mm_movelh_ps(li, hi));
        _mm_storeu_ps(im + start + 4, _mm_movehl_ps(hi, li));
    }
}

void InverseSmallStages(float* re, float* im, int points, const TSmallTwiddles& w) {
    for (int start = 0; start < points; start += 8) {
        const __m128 r0 = _mm_loadu_ps(re + start), r1 = _mm_loadu_ps(re + start + 4);
        const __m128 i0 = _mm_loadu_ps(im + start), i1 = _mm_loadu_ps(im + start + 4);
        __m128 cr = Evens(r0, r1), dr = Odds(r0, r1), ci = Evens(i0, i1), di = Odds(i0, i1);
        TInverseButterfly::Apply(cr, ci, dr, di, w.r2, w.i2);
        const __m128 lr = _mm_unpacklo_ps(cr, dr), hr = _mm_unpackhi_ps(cr, dr);
        const __m128 li = _mm_unpacklo_ps(ci, di), hi = _mm_unpackhi_ps(ci, di);
        __m128 ar = _mm_movelh_ps(lr, hr), br = _mm_movehl_ps(hr, lr);
        __m128 ai = _mm_movelh_ps(li, hi), bi = _mm_movehl_ps(hi, li);
        TInverseButterfly::Apply(ar, ai, br, bi, w.r4, w.i4);
        __m128 sr = _mm_movelh_ps(ar, br), tr = _mm_movehl_ps(br, ar);
        __m128 si = _mm_movelh_ps(ai, bi), ti = _mm_movehl_ps(bi, ai);
        TInverseButterfly::Apply(sr, si, tr, ti, w.r8, w.i8);
        _mm_storeu_ps(re + start, sr);
        _mm_storeu_ps(re + start + 4, tr);
        _mm_storeu_ps(im + start, si);
        _mm_storeu_ps(im + start + 4, ti);
    }
}

// One stage of span len, pair by pair (the vectoriser makes whole vectors of it).
template <class TButterfly>
void Stage(float* __restrict re, float* __restrict im, int points, int len, const TTwiddles& tw) {
    const int half = len / 2;
    const float* wr = tw.re.data() + half;
    const float* wi = tw.im.data() + half;
    for (int start = 0; start < points; start += len) {
        float* ar = re + start;
        float* ai = im + start;
        float* br = ar + half;
        float* bi = ai + half;
        for (int j = 0; j < half; ++j)
            TButterfly::Apply(ar[j], ai[j], br[j], bi[j], wr[j], wi[j]);
    }
}

// The spans len and len / 2 in one pass (len at least 32): a step holds four pairs of each
// quarter of a block, and each pair goes through the same two butterflies as stage by
// stage. Forward runs the span len first, Inverse the span len / 2.
template <class TButterfly, bool kWideFirst>
void StagePair(float* re, float* im, int points, int len, const TTwiddles& tw) {
    const int q = len / 4;
    const float* wideR = tw.re.data() + 2 * q;
    const float* wideI = tw.im.data() + 2 * q;
    const float* narrowR = tw.re.data() + q;
    const float* narrowI = tw.im.data() + q;
    for (int start = 0; start < points; start += len)
        for (int j = 0; j < q; j += 4) {
            float* r = re + start + j;
            float* i = im + start + j;
            __m128 r0 = _mm_loadu_ps(r), r1 = _mm_loadu_ps(r + q), r2 = _mm_loadu_ps(r + 2 * q),
                   r3 = _mm_loadu_ps(r + 3 * q);
            __m128 i0 = _mm_loadu_ps(i), i1 = _mm_loadu_ps(i + q), i2 = _mm_loadu_ps(i + 2 * q),
                   i3 = _mm_loadu_ps(i + 3 * q);
            const auto wide = [&] {
                TButterfly::Apply(r0, i0, r2, i2, _mm_loadu_ps(wideR + j), _mm_loadu_ps(wideI + j));
                TButterfly::Apply(r1, i1, r3, i3, _mm_loadu_ps(wideR + j + q), _mm_loadu_ps(wideI + j + q));
            };
            const auto narrow = [&] {
                const __m128 vr = _mm_loadu_ps(narrowR + j), vi = _mm_loadu_ps(narrowI + j);
                TButterfly::Apply(r0, i0, r1, i1, vr, vi);
                TButterfly::Apply(r2, i2, r3, i3, vr, vi);
            };
            if constexpr (kWideFirst) {
                wide();
                narrow();
            } else {
                narrow();
                wide();
            }
            _mm_storeu_ps(r, r0);
            _mm_storeu_ps(r + q, r1);
            _mm_storeu_ps(r + 2 * q, r2);
            _mm_storeu_ps(r + 3 * q, r3);
            _mm_storeu_ps(i, i0);
            _mm_storeu_ps(i + q, i1);
            _mm_storeu_ps(i + 2 * q, i2);
            _mm_storeu_ps(i + 3 * q, i3);
        }
}

// Decimation in frequency: natural order in, bit-reversed out. Spans from the whole
// down: two at a time while they are 16 or more, the three smallest together.
void ForwardStages(float* re, float* im, int points) {
    const TTwiddles& tw = Twiddles();
    if (points < 8) {
        for (int len = points; len >= 2; len /= 2)
            Stage<TForwardButterfly>(re, im, points, len, tw);
        return;
    }
    int len = points;
    for (; len >= 32; len /= 4)
        StagePair<TForwardButterfly, true>(re, im, points, len, tw);
    if (len == 16)
        Stage<TForwardButterfly>(re, im, points, 16, tw);
    ForwardSmallStages(re, im, points, TSmallTwiddles(tw));
}

// Decimation in time with the conjugate twiddles: bit-reversed in, natural order out. The
// same spans the other way round.
void InverseStages(float* re, float* im, int points) {
    const TTwiddles& tw = Twiddles();
    if (points < 8) {
        for (int len = 2; len <= points; len *= 2)
            Stage<TInverseButterfly>(re, im, points, len, tw);
        return;
    }
    InverseSmallStages(re, im, points, TSmallTwiddles(tw));
    // An odd number of spans from 16 up leaves 16 on its own.
    int spans = 0;
    for (int len = 16; len <= points; len *= 2)
        ++spans;
    int len = 16;
    if (spans % 2 == 1) {
        Stage<TInverseButterfly>(re, im, points, 16, tw);
        len = 32;
    }
    for (; len < points; len *= 4)
        StagePair<TInverseButterfly, false>(re, im, points, 2 * len, tw);
}

} // namespace

TDCFFT::TDCFFT() : buffer_(2 * kMaxFFTPoints, 0.0f), re_(kMaxFFTPoints), im_(kMaxFFTPoints) {
    SetFFTSize(TDCFFTSize::fts512);
}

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

// Into the planes, pair n from pair reversal(n) when reversed.
void TDCFFT::Split(bool reversed) {
    const float* x = buffer_.data();
    for (int n = 0; n < points_; ++n) {
        const int from = reversed ? reversal_[size_t(n)] : n;
        re_[size_t(n)] = x[2 * from];
        im_[size_t(n)] = x[2 * from + 1];
    }
}

// Back into the buffer, pair n from plane entry reversal(n) when reversed, times scale.
void TDCFFT::Join(bool reversed, float scale) {
    float* x = buffer_.data();
    for (int n = 0; n < points_; ++n) {
        const int from = reversed ? reversal_[size_t(n)] : n;
        x[2 * n] = re_[size_t(from)] * scale;
        x[2 * n + 1] = im_[size_t(from)] * scale;
    }
}

void TDCFFT::Forward() {
    Split(false);
    ForwardStages(re_.data(), im_.data(), points_);
    Join(reOrder_, 1.0f);
}

void TDCFFT::Inverse() {
    Split(reOrder_);
    InverseStages(re_.data(), im_.data(), points_);
    Join(false, scale_ ? 1.0f / float(points_) : 1.0f);
}

} // namespace tq
