#include "engine/effects/Tempo.h"

#include <algorithm>
#include <cmath>

namespace tq {

TTempo::TTempo(const TDocumentState& document, Tdsp& dsp) : TLengthEffect(document, "Tempo", dsp) {
    ClearRunningState();
}

int32_t TTempo::ProcessBytes(std::vector<uint8_t>& buffer, int32_t size) {
    return Dsp.Tempo.Process(buffer, size, 16, static_cast<uint8_t>(Channels(Data)), false);
}

// A second of frames, and at least one whole block at low rates.
void TTempo::ClearRunningState() {
    Dsp.Tempo.Init(std::max<int32_t>(Data.SampleRate, static_cast<int32_t>(kEffectBlockFrames)), 16,
                   static_cast<uint8_t>(Channels(Data)));
}

std::optional<int64_t> TTempo::TargetLength(int64_t oldLength) const {
    return std::llround(double(oldLength) * 1000.0 / std::max(Dsp.Tempo.Tempo(), 1));
}

} // namespace tq
