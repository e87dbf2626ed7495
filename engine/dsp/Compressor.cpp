/*
 * Compresses a buffer by a gain that follows an RMS level taken over a short window of squares,
 * which all samples share in buffer order. Process recomputes the window and coefficients from the
 * settings on each call, then hands each layout block to ProcessBlock. ProcessBlock copies the
 * running state into a TRunning, steps every sample through Step, and stores the state back for
 * the next block and for the meters.
 */
#include "engine/dsp/Compressor.h"

#include <cmath>

namespace tq {
namespace {

// Time for the gain to cover 90 % of a step, as a per-sample smoothing coefficient.
double SmoothingCoefficient(float seconds, int32_t sampleRate) {
    // With tau = seconds / ln 10 the result is 1 − e^(−1/(rate·tau)), so a tenth of a step is left
    // after the given time; 0.05 s at 48000 Hz gives about 0.00096.
    return 1 - 1 / std::exp((1.0 / sampleRate) / (-double(seconds) / std::log(1 - 0.9)));
}

// The compressor's own full scale per layout.
template <class L> constexpr double FullScale() {
    if constexpr (L::kIsFloat)
        return 1;
    else
        return double(int64_t(1) << (L::kBytes * 8 - 1));
}

} // namespace

void TDCCompressor::PrepareFor(int32_t sampleRate) {
    // A window shorter than one frame (below 250 Hz) would divide by zero.
    const auto window = std::max<int32_t>(int32_t(double(sampleRate) * 2 / 1000 + 0.5), 1);
    // The window is cleared only when its length changes, so blocks at the same rate keep their
    // history; 48000 Hz gives 96 squares, 44100 Hz gives 88.
    if (size_t(window) != squares_.size()) {
        squares_.assign(size_t(window), 0.0);
        sum_ = 0;
        position_ = 0;
    }
    threshold_ = std::pow(10.0, thresholdDB_ / 20.0);
    makeUp_ = std::pow(10.0, gainDB_ / 20.0);
    attack_ = SmoothingCoefficient(attackTime_, sampleRate);
    decay_ = SmoothingCoefficient(decayTime_, sampleRate);
}

void TDCCompressor::ClearState() {
    std::fill(squares_.begin(), squares_.end(), 0.0);
    sum_ = 0;
    position_ = 0;
    gain_ = 1;
    aboveThrs_ = false;
    inputLevel_ = 0;
    gainReduction_ = 1;
}

double TDCCompressor::Step(TRunning& r, double x, double exponent) const {
    double& square = squares_[size_t(r.position)];
    r.sum -= square;
    square = x * x;
    r.sum += square;
    const auto window = int32_t(squares_.size());
    // Mean square times two, so a full-scale sine (mean square 0.5) reads as level 1.
    r.level = float(std::sqrt(r.sum / window * 2));
    r.position = r.position + 1 >= window ? 0 : r.position + 1;
    double target = 1;
    double coefficient = decay_;
    r.above = r.level > threshold_;
    if (r.above) {
        // With threshold −12 dB (0.251), level 0.5 and ratio 2, the exponent is 0.5 and the target
        // about 0.71.
        target = std::pow(threshold_ / r.level, exponent);
        coefficient = attack_;
    }
    r.gain += (target - r.gain) * coefficient;
    const double g = makeUp_ * r.gain;
    r.reduction = float(g);
    return std::clamp(x * g, -1.0, 1.0);
}

template <class L> void TDCCompressor::ProcessBlock(uint8_t* data, int32_t samples) {
    constexpr double kScale = FullScale<L>();
    const double exponent = 1 - 1 / double(ratio_);
    TRunning r{position_, sum_, gain_, inputLevel_, aboveThrs_, gainReduction_};
    uint8_t* p = data;
    for (int32_t i = 0; i < samples; ++i, p += L::kBytes)
        L::WriteRaw(p, Step(r, L::ReadRaw(p) / kScale, exponent) * kScale);
    position_ = r.position;
    sum_ = r.sum;
    gain_ = r.gain;
    inputLevel_ = r.level;
    aboveThrs_ = r.above;
    gainReduction_ = r.reduction;
}

void TDCCompressor::Process(uint8_t* buffer, int32_t size, int32_t sampleRate, uint8_t bits, uint8_t channels,
                            bool isFloat) {
    if (sampleRate < 1 || !Enabled())
        return;
    PrepareFor(sampleRate);
    CutIntoLayoutBlocks(buffer, size, bits, channels, isFloat, [&]<class L>(L, uint8_t* data, int32_t frames) {
        // All channels go through the one detector, so the count passed is samples, not frames.
        ProcessBlock<L>(data, frames * channels);
    });
}

} // namespace tq
