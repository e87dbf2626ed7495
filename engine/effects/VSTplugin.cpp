#include "engine/effects/VSTplugin.h"

#include "engine/document/TqStreams.h"
#include "engine/effects/PlugInSamples.h"
#include "engine/vsthost/VstHost.h"

#include <algorithm>

namespace tq {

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
    float* in[2] = {inputs_[0].data(), inputs_[1].data()};
    float* out[2] = {outputs_[0].data(), outputs_[1].data()};
    SamplesToFloats(samples, channels, in, count);
    if (channels == 1)
        std::fill_n(in[1], count, 0.0f);
    for (float* output : out)
        std::fill_n(output, count, 0.0f);
    plugIn_.ProcessReplacing(in, out, static_cast<int32_t>(frames));
    const vst2::TEffect* effect = plugIn_.Effect();
    // A channel the plug-in has no output for keeps its samples.
    FloatsToSamples(out, effect ? effect->NumOutputs : 0, samples, channels, count);
}

} // namespace tq
