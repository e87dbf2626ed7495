#pragma once

#include "engine/dsp/fReeverbModule.h"
#include "engine/effects/EffectPreview.h"

#include <array>
#include <memory>
#include <vector>

namespace tq {

// The reverb of the internal reverb module, an instance of its own. Samples go in as
// floats of their integer values (left or mono into input 0, right into input 1, zeros
// for mono) and come back rounded and clipped. The module's parameters 0, 1, 2, 3, 5
// and 6 are sent before every run, each only when it changed since it was last sent;
// every run starts from silent lines, and the module's random feedbacks come from a
// generator of fixed seed, so the editor and the command line give the same bytes.
class TFreeverb final : public TEffectPreview {
public:
    static constexpr uint32_t kFeedbackSeed = 20240101;

    explicit TFreeverb(const TDocumentState& document);
    const char* ClassName() const override { return "TFreeverb"; }
    // Dry, wet, width, room size, stretch and damp, as the dialog's track bars.
    void SetPositions(const std::vector<int>& positions) override;

protected:
    void ProcessBlock(int16_t* samples, int64_t frames, int channels) override;
    void ClearRunningState() override;

private:
    struct TSlot {
        int index;
        float value;
        float sent;
    };

    void SendParameters();

    std::unique_ptr<TfReeverbVST> module_;
    std::array<TSlot, 6> slots_;
    std::array<std::vector<float>, 2> inputs_;
    std::array<std::vector<float>, 2> outputs_;
};

} // namespace tq
