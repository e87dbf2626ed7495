#include "engine/effects/VSTplugin.h"

#include "engine/document/TqStreams.h"
#include "engine/vsthost/VstHost.h"

#include <algorithm>
#include <cmath>

namespace tq {
namespace {

constexpr float kFullScale = 32768.0f;

// The sample's nearest value, halves away from zero, clipped to ±32767, without a
// library call per sample: in double the scaled value and its sum with a half are exact,
// so truncating the sum rounds as lround does, and clipping before or after rounding to
// whole bounds gives the same.
int16_t ToSample(float value) {
    if (!std::isfinite(value))
        return 0;
    const double scaled = std::clamp(static_cast<double>(value) * kFullScale, -32767.0, 32767.0);
    return static_cast<int16_t>(scaled + std::copysign(0.5, scaled));
}

} // namespace

TVSTplugin::TVSTplugin(const TDocumentState& document, Tdsp& dsp, TVstPlugIn& plugIn)
    : TAlignedEffect(document, "VST plugin", dsp), plugIn_(plugIn) {
    ChannelRule.FeedBothChannels();
    for (auto* buffers : {&inputs_, &outputs_})
        for (std::vector<float>& buffer : *buffers)
            buffer.resize(kBlockFrames);
}

int64_t TVSTplugin::Lag() const {
    const vst2::TEffect* effect = plugIn_.Effect();
    return effect ? std::max<int32_t>(effect->InitialDelay, 0) : 0;
}

// A plug-in may only be told a new rate or block size with its mains off; it may report
// a new delay afterwards, which Lag reads.
void TVSTplugin::ClearRunningState() {
    const float rate = static_cast<float>(Data.SampleRate);
    plugIn_.MainsChanged(false);
    plugIn_.Host().SetSampleRate(rate);
    plugIn_.SetSampleRate(rate);
    plugIn_.Host().SetBlockSize(kBlockFrames);
    plugIn_.SetBlockSize(kBlockFrames);
    plugIn_.MainsChanged(true);
}

void TVSTplugin::ProcessBlock(int16_t* samples, int64_t frames, int channels) {
    const auto count = static_cast<size_t>(frames);
    for (int c = 0; c < 2; ++c) {
        float* input = inputs_[c].data();
        if (c < channels)
            for (size_t i = 0; i < count; ++i)
                input[i] = samples[i * channels + c] / kFullScale;
        else
            std::fill_n(input, count, 0.0f);
        std::fill_n(outputs_[c].begin(), count, 0.0f);
    }
    float* in[2] = {inputs_[0].data(), inputs_[1].data()};
    float* out[2] = {outputs_[0].data(), outputs_[1].data()};
    plugIn_.ProcessReplacing(in, out, static_cast<int32_t>(frames));
    const vst2::TEffect* effect = plugIn_.Effect();
    const int outputs = effect ? effect->NumOutputs : 0;
    // A channel the plug-in has no output for keeps its samples.
    for (int c = 0; c < std::min(channels, outputs); ++c) {
        const float* output = outputs_[c].data();
        for (size_t i = 0; i < count; ++i)
            samples[i * channels + c] = ToSample(output[i]);
    }
}

} // namespace tq
