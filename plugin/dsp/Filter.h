#pragma once

#include <cstdint>

namespace fathomix {

// A biquad of the Audio EQ Cookbook kind. Coefficients and memory are single precision;
// each output is formed in extended precision and rounded once when stored.
class tFilter {
public:
    enum TType : uint8_t {
        kGain = 0,
        kLowPass = 1,
        kHighPass = 2,
        kBandPass = 3,
        kNotch = 4,
        kLowShelf = 5,
        kHighShelf = 6,
        kPeaking = 7,
    };

    // Recomputes the coefficients unless all five settings are unchanged; the memory stays.
    void Setup(int32_t sampleRate, uint8_t type, float frequency, float q, float gainDb);
    // Inline: the chorus calls it twice per frame.
    float Process(float x) {
        if (type_ == kGain)
            return static_cast<float>(static_cast<long double>(b0_) * x);
        if (type_ > kPeaking)
            return 0;
        const float y = static_cast<float>(static_cast<long double>(b0_) * x + static_cast<long double>(b1_) * x1_ +
                                           static_cast<long double>(b2_) * x2_ -
                                           static_cast<long double>(a1_) * y1_ -
                                           static_cast<long double>(a2_) * y2_ - 1e-20L);
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

    float A1() const { return a1_; }
    float A2() const { return a2_; }
    float B0() const { return b0_; }
    float B1() const { return b1_; }
    float B2() const { return b2_; }

private:
    void ComputeCoefficients();
    void ComputeShelf(long double cs, long double sn, bool high);
    void Normalise(long double a0, long double a1, long double a2, long double b0, long double b1,
                   long double b2);

    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
    float a1_ = 0, a2_ = 0, b0_ = 0, b1_ = 0, b2_ = 0;
    float frequency_ = 0, q_ = 0, gainDb_ = 0;
    uint8_t type_ = kGain;
    int32_t sampleRate_ = 44100;
};

} // namespace fathomix
