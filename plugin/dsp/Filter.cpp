/*
 * Turns the five settings into the biquad coefficients Process uses: Setup stores them and calls
 * ComputeCoefficients, which derives the cookbook's w, alpha and linear gain in extended precision
 * and picks the feed-forward terms by type. The shelves and peaking build all six raw terms and
 * hand them to Normalise, which divides by a0; every coefficient is rounded to float once.
 */
#include "plugin/dsp/Filter.h"

#include <cmath>
#include <numbers>

namespace fathomix {
void tFilter::Setup(int32_t sampleRate, uint8_t type, float frequency, float q, float gainDb) {
    if (sampleRate == sampleRate_ && type == type_ && frequency == frequency_ && q == q_ && gainDb == gainDb_)
        return;
    sampleRate_ = sampleRate;
    type_ = type;
    frequency_ = frequency;
    q_ = q;
    gainDb_ = gainDb;
    ComputeCoefficients();
}

void tFilter::ComputeCoefficients() {
    // Worked case: a frequency of a quarter of the rate gives w = π/2, cos 0, sin 1; with q
    // 0.7071, alpha ≈ 0.7071 and n ≈ 0.586.
    const long double w = 2 * std::numbers::pi_v<long double> * frequency_ / sampleRate_;
    const long double sn = std::sin(w);
    const long double cs = std::cos(w);
    const long double alpha = sn / (2.0L * q_);
    const long double n = 1 / (1 + alpha);
    const long double gain = std::pow(10.0L, gainDb_ / 20.0L);
    // n is 1/a0 for the low-pass, high-pass, band-pass and notch forms, so these come out
    // normalised without Normalise; in the case above a1 = 0 and a2 ≈ 0.172.
    a1_ = static_cast<float>(-2 * cs * n);
    a2_ = static_cast<float>((1 - alpha) * n);
    switch (type_) {
    case kGain:
        a1_ = a2_ = b1_ = b2_ = 0;
        b0_ = static_cast<float>(gain);
        break;
    case kLowPass:
        // In the case above at 0 dB, b1 ≈ 0.586 and b0 = b2 ≈ 0.293, so b0+b1+b2 equals 1+a1+a2 ≈
        // 1.172 and DC passes at unity.
        b1_ = static_cast<float>(gain * (1 - cs) * n);
        b0_ = b2_ = b1_ / 2;
        break;
    case kHighPass:
        b1_ = static_cast<float>(-gain * (1 + cs) * n);
        b0_ = b2_ = -b1_ / 2;
        break;
    case kBandPass:
        b0_ = static_cast<float>(gain * alpha * n);
        b1_ = 0;
        b2_ = -b0_;
        break;
    case kNotch:
        b0_ = b2_ = static_cast<float>(gain * n);
        b1_ = static_cast<float>(gain * a1_);
        break;
    case kLowShelf:
    case kHighShelf:
        ComputeShelf(cs, sn, type_ == kHighShelf);
        break;
    case kPeaking: {
        const long double a = std::pow(10.0L, gainDb_ / 40.0L);
        Normalise(1 + alpha / a, -2 * cs, 1 - alpha / a, 1 + alpha * a, -2 * cs, 1 - alpha * a);
        break;
    }
    default:
        a1_ = a2_ = b0_ = b1_ = b2_ = 0;
        break;
    }
}

// The cookbook's shelves with a slope of 1, where alpha = sin(w) / 2 * sqrt(2).
void tFilter::ComputeShelf(long double cs, long double sn, bool high) {
    const long double a = std::pow(10.0L, gainDb_ / 40.0L);
    const long double beta = 2 * std::sqrt(a) * (sn / 2 * std::sqrt(2.0L));
    const long double sign = high ? -1 : 1;
    Normalise((a + 1) + sign * (a - 1) * cs + beta, -2 * sign * ((a - 1) + sign * (a + 1) * cs),
              (a + 1) + sign * (a - 1) * cs - beta, a * ((a + 1) - sign * (a - 1) * cs + beta),
              2 * sign * a * ((a - 1) - sign * (a + 1) * cs), a * ((a + 1) - sign * (a - 1) * cs - beta));
}

void tFilter::Normalise(long double a0, long double a1, long double a2, long double b0, long double b1,
                        long double b2) {
    a1_ = static_cast<float>(a1 / a0);
    a2_ = static_cast<float>(a2 / a0);
    b0_ = static_cast<float>(b0 / a0);
    b1_ = static_cast<float>(b1 / a0);
    b2_ = static_cast<float>(b2 / a0);
}

} // namespace fathomix
