#pragma once

#include "engine/effects/AlignedEffect.h"

#include <array>
#include <vector>

namespace tq {

class TVstPlugIn;

// A VST 2 plug-in of the host run over the range: samples go in as floats of value / 32768
// (left or mono into input 0, right into input 1, silence for mono) and come back
// rounded and clipped; with one channel of a stereo document chosen the plug-in still
// hears both, and only the chosen one takes its output. An output the plug-in does not
// have keeps its input and a sample that is not a number becomes 0. Before every Apply
// and every preview the plug-in is told the document's rate and the 8192-frame block it
// gets, its program left as the user chose it; its reported delay is taken off so the
// result stays in place.
class TVSTplugin final : public TAlignedEffect {
public:
    static constexpr int32_t kBlockFrames = static_cast<int32_t>(kEffectBlockFrames);

    // plugIn must be open and outlive every Apply and preview of the effect.
    TVSTplugin(const TDocumentState& document, Tdsp& dsp, TVstPlugIn& plugIn);
    const char* ClassName() const override { return "TVSTplugin"; }

protected:
    int64_t Lag() const override;
    void ProcessBlock(int16_t* samples, int64_t frames, int channels) override;
    void ClearRunningState() override;

private:
    TVstPlugIn& plugIn_;
    std::array<std::vector<float>, 2> inputs_;
    std::array<std::vector<float>, 2> outputs_;
};

} // namespace tq
