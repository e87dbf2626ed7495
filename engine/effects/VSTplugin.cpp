#include "engine/effects/VSTplugin.h"

#include "engine/document/TqStreams.h"
#include "engine/vsthost/VstHost.h"

#include <algorithm>
#include <cmath>

namespace tq {
namespace {

constexpr float kFullScale = 32768.0f;

int16_t ToSample(float value) {
    if (!std::isfinite(value))
        return 0;
    return ClipSample(static_cast<int32_t>(std::lround(std::clamp(value, -2.0f, 2.0f) * kFullScale)));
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
        std::fill_n(inputs_[c].begin(), count, 0.0f);
        std::fill_n(outputs_[c].begin(), count, 0.0f);
    }
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c)
            inputs_[c][i] = samples[i * channels + c] / kFullScale;
    float* in[2] = {inputs_[0].data(), inputs_[1].data()};
    float* out[2] = {outputs_[0].data(), outputs_[1].data()};
    plugIn_.ProcessReplacing(in, out, static_cast<int32_t>(frames));
    const vst2::TEffect* effect = plugIn_.Effect();
    const int outputs = effect ? effect->NumOutputs : 0;
    // A channel the plug-in has no output for keeps its samples.
    for (int c = 0; c < std::min(channels, outputs); ++c)
        for (size_t i = 0; i < count; ++i)
            samples[i * channels + c] = ToSample(outputs_[c][i]);
}

} // namespace tq
