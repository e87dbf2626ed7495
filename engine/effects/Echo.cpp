#include "engine/effects/Echo.h"

#include <algorithm>

namespace tq {

TEcho::TEcho(const TDocumentState& document, Tdsp& dsp) : TProcessorEffect(document, "Echo", dsp) {
    ClearRunningState();
}

void TEcho::SetPositions(const std::vector<int>& positions) {
    Dsp.Echo.SetDelay(static_cast<uint16_t>(positions.at(0)));
    Dsp.Echo.SetDelayAmp(static_cast<uint16_t>(positions.at(1)));
}

void TEcho::ProcessBlock(int16_t* samples, int64_t frames, int channels) {
    Dsp.Echo.Process(BlockBytes(samples), BlockSize(frames, channels), SampleRate(), 16,
                     static_cast<uint8_t>(channels), false);
}

// Prepared with a second of frames, and at least one whole block at low rates.
void TEcho::ClearRunningState() {
    Dsp.Echo.Init(std::max<int32_t>(SampleRate(), static_cast<int32_t>(kEffectBlockFrames)), 16, true,
                  BlockChannels());
}

} // namespace tq
