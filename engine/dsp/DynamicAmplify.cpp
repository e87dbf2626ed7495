/*
 * Block-wise automatic gain: ProcessBlock measures the block's peak and derives the gain that
 * would bring it to full scale, capped at the maximum. AdvanceAmplification then moves the running
 * gain toward that target, and the block's frames ramp linearly from the old gain toward the new
 * one.
 */
#include "engine/dsp/DynamicAmplify.h"

#include <cmath>

namespace tq {
namespace {

template <class L> double PeakOf(const uint8_t* data, int64_t samples) {
    double peak = 0;
    for (int64_t i = 0; i < samples; ++i, data += L::kBytes) {
        const double value = std::fabs(L::ReadRaw(data));
        // Float peaks are scaled to the 16-bit integer range so they compare against a full scale
        // of 32768. For example, a float peak of 0.5 gives 16384 and wants a gain of 2.0.
        peak = std::max(peak, L::kIsFloat ? double(std::lrint(value * 32767)) : value);
    }
    return peak;
}

// For integer layouts this is 2^(bits − 1), for example 32768 for 2 bytes.
template <class L> constexpr double FullScaleOf() {
    if constexpr (L::kIsFloat)
        return 32768;
    else
        return double(int64_t(1) << (L::kBytes * 8 - 1));
}

template <class L> void WriteAmplified(uint8_t* p, double gain) {
    const double value = gain * L::ReadRaw(p);
    if constexpr (L::kIsFloat)
        L::WriteRaw(p, value);
    else
        L::WriteRaw(p, std::trunc(value));
}

} // namespace

void TDCDynamicAmplify::AdvanceAmplification(double wanted, int64_t blockBytes, int32_t sampleRate,
                                             int channels, int bytes) {
    const double maximum = maxAmplification_ / 1000.0;
    // The release time in bytes of audio: 44100 Hz, 2 bytes, 2 channels and 3000 ms give 529200
    // bytes.
    const int64_t holdLimit = std::lrint(double(sampleRate) * bytes * channels * releaseTime_ / 1000);
    const double start = currentAmplification_;
    // A lower target is taken at once and restarts the hold count.
    if (wanted < start) {
        currentAmplification_ = float(wanted);
        heldBytes_ = 0;
    } else if (heldBytes_ > holdLimit) {
        // The block's duration in seconds times attackTime_ / 1000; with the default 1000, the
        // gain rises by 1 per second of audio.
        const double rise = (double(blockBytes) * attackTime_ / 1000) / sampleRate / channels / bytes;
        currentAmplification_ = float(std::min(start + rise, maximum));
    } else {
        // While holding, bytes are counted. heldBytes_ is not reset by a rise, so once past the
        // limit the gain keeps rising every block until a drop.
        heldBytes_ += blockBytes;
    }
}

template <class L>
void TDCDynamicAmplify::ProcessBlock(uint8_t* data, int32_t frames, int32_t sampleRate, int channels) {
    const int64_t samples = int64_t(frames) * channels;
    const double maximum = maxAmplification_ / 1000.0;
    const double peak = PeakOf<L>(data, samples);
    // Silence wants the maximum.
    const double wanted = peak > 0 ? std::min(FullScaleOf<L>() / peak, maximum) : maximum;
    const double start = currentAmplification_;
    AdvanceAmplification(wanted, samples * L::kBytes, sampleRate, channels, L::kBytes);
    // Frame k gets start − step × k, so the last frame ends one step short of the new gain.
    const double step = (start - double(currentAmplification_)) / frames;
    uint8_t* p = data;
    for (int32_t k = 0; k < frames; ++k) {
        const double gain = start - step * k;
        for (int c = 0; c < channels; ++c, p += L::kBytes)
            WriteAmplified<L>(p, gain);
    }
}

void TDCDynamicAmplify::Process(uint8_t* buffer, int32_t size, int32_t sampleRate, uint8_t bits,
                                uint8_t channels, bool isFloat) {
    // A non-positive sample rate leaves the buffer untouched.
    if (sampleRate < 1)
        return;
    CutIntoLayoutBlocks(buffer, size, bits, channels, isFloat, [&]<class L>(L, uint8_t* data, int32_t frames) {
        if (frames > 0)
            ProcessBlock<L>(data, frames, sampleRate, channels);
    });
}

} // namespace tq
