/*
 * Sets an effect up for a wave format and runs it over buffers in place. Init rejects formats it
 * cannot take, records the format and calls Prepare. Process cuts the buffer into layout blocks;
 * each block is scaled into the float work buffer at ±1, passed to ProcessFrames and scaled back.
 * 16-bit blocks go through SSE2 conversions, other layouts sample by sample.
 */
#include "engine/dsp/DMOBaseFilter.h"

#include <type_traits>

#include <emmintrin.h>

namespace tq {
namespace {

// Besides the sample kinds and channel counts, the rate must lie between 1 and kHighestRate.
bool Accepts(int32_t sampleRate, uint8_t bits, bool isFloat, uint8_t channels) {
    const bool pcm = !isFloat && (bits == 8 || bits == 16);
    const bool ieee = isFloat && bits == 32;
    return (pcm || ieee) && channels >= 1 && channels <= 2 && sampleRate >= 1 &&
           sampleRate <= TDCDMOBaseFilter::kHighestRate;
}

// The effects' scale per layout: ±1 at full scale.
template <class L> constexpr double EffectScale() {
    if constexpr (L::kIsFloat)
        return 1;
    else
        return double(1 << (L::kBytes * 8 - 1));
}

// 16-bit samples to the effects' floats and back, eight at a time. A sample ÷ 32768 and a
// float × 32768 are exact in single precision, so the vector conversions give the bits
// of the double ones; a not-a-number gives 0, as the 64-bit conversion cut to 16 bits does.
void Samples16ToWork(const uint8_t* data, size_t count, float* work) {
    const __m128 scale = _mm_set1_ps(1.0f / 32768);
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 2 * i));
        // Pairing each sample with itself and shifting right by 16 sign-extends it to 32 bits; the
        // most negative sample becomes −32768 and then −1.0.
        const __m128i low = _mm_srai_epi32(_mm_unpacklo_epi16(samples, samples), 16);
        const __m128i high = _mm_srai_epi32(_mm_unpackhi_epi16(samples, samples), 16);
        _mm_storeu_ps(work + i, _mm_mul_ps(_mm_cvtepi32_ps(low), scale));
        _mm_storeu_ps(work + i + 4, _mm_mul_ps(_mm_cvtepi32_ps(high), scale));
    }
    // The last count % 8 samples, for example 5 of 13, go one at a time.
    for (; i < count; ++i)
        work[i] = float(TLayoutS16::ReadRaw(data + 2 * i) / EffectScale<TLayoutS16>());
}

__m128i RoundClip16(__m128 values) {
    // The ordered-compare mask is all zeros for a not-a-number, so the AND turns it into 0.
    const __m128 ordered = _mm_and_ps(values, _mm_cmpord_ps(values, values));
    const __m128 scaled = _mm_mul_ps(ordered, _mm_set1_ps(32768));
    // Clamping before the conversion keeps 1.0 (scaled to 32768) at 32767; the conversion rounds
    // by the current rounding mode.
    return _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(scaled, _mm_set1_ps(-32768)), _mm_set1_ps(32767)));
}

void WorkToSamples16(const float* work, size_t count, uint8_t* data) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i samples = _mm_packs_epi32(RoundClip16(_mm_loadu_ps(work + i)), RoundClip16(_mm_loadu_ps(work + i + 4)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(data + 2 * i), samples);
    }
    for (; i < count; ++i)
        TLayoutS16::WriteRaw(data + 2 * i, work[i] * EffectScale<TLayoutS16>());
}

} // namespace

int32_t TDCDMOBaseFilter::Init(int32_t sampleRate, uint8_t bits, bool isFloat, uint8_t channels) {
    ready_ = false;
    if (!Accepts(sampleRate, bits, isFloat, channels))
        return kDmoTypeNotAccepted;
    // Stereo 16-bit gives a block align of 4 and, at 48000 Hz, 192000 bytes per second.
    const uint16_t blockAlign = uint16_t(channels * bits / 8);
    format_ = TWaveFormatEx{uint16_t(isFloat ? 3 : 1), channels, uint32_t(sampleRate),
                            uint32_t(sampleRate) * blockAlign, blockAlign, bits, 0};
    // Prepare runs before ready_ is set, so Process never reaches ProcessFrames for an effect that
    // has not sized its state.
    Prepare(sampleRate, channels);
    ready_ = true;
    return kDmoOk;
}

template <class L> void TDCDMOBaseFilter::ProcessBlock(uint8_t* data, int32_t frames) {
    constexpr double kScale = EffectScale<L>();
    const size_t count = size_t(frames) * format_.Channels;
    // The work buffer only grows, so a block no larger than the biggest seen so far does not
    // reallocate.
    work_.resize(std::max(work_.size(), count));
    if constexpr (std::is_same_v<L, TLayoutS16>) {
        Samples16ToWork(data, count, work_.data());
        ProcessFrames(work_.data(), frames);
        WorkToSamples16(work_.data(), count, data);
        return;
    }
    const uint8_t* p = data;
    for (size_t i = 0; i < count; ++i, p += L::kBytes)
        work_[i] = float(L::ReadRaw(p) / kScale);
    ProcessFrames(work_.data(), frames);
    uint8_t* q = data;
    for (size_t i = 0; i < count; ++i, q += L::kBytes)
        L::WriteRaw(q, work_[i] * kScale);
}

void TDCDMOBaseFilter::Process(uint8_t* buffer, int32_t size) {
    if (!ready_)
        return;
    // The float flag is recovered from the stored format tag.
    CutIntoLayoutBlocks(buffer, size, format_.BitsPerSample, format_.Channels, format_.FormatTag == 3,
                        [&]<class L>(L, uint8_t* data, int32_t frames) { ProcessBlock<L>(data, frames); });
}

} // namespace tq
