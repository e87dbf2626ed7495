#include "engine/dsp/DMOBaseFilter.h"

namespace tq {
namespace {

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

} // namespace

int32_t TDCDMOBaseFilter::Init(int32_t sampleRate, uint8_t bits, bool isFloat, uint8_t channels) {
    ready_ = false;
    if (!Accepts(sampleRate, bits, isFloat, channels))
        return kDmoTypeNotAccepted;
    const uint16_t blockAlign = uint16_t(channels * bits / 8);
    format_ = TWaveFormatEx{uint16_t(isFloat ? 3 : 1), channels, uint32_t(sampleRate),
                            uint32_t(sampleRate) * blockAlign, blockAlign, bits, 0};
    Prepare(sampleRate, channels);
    ready_ = true;
    return kDmoOk;
}

template <class L> void TDCDMOBaseFilter::ProcessBlock(uint8_t* data, int32_t frames) {
    constexpr double kScale = EffectScale<L>();
    const size_t count = size_t(frames) * format_.Channels;
    work_.resize(std::max(work_.size(), count));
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
    CutIntoLayoutBlocks(buffer, size, format_.BitsPerSample, format_.Channels, format_.FormatTag == 3,
                        [&]<class L>(L, uint8_t* data, int32_t frames) { ProcessBlock<L>(data, frames); });
}

} // namespace tq
