#pragma once

#include "plugin/dsp/Chorus.h"
#include "plugin/vst2/AudioEffect.h"

#include <string>

namespace fathomix {

// FathomixV22: the chorus behind the VST 2 record, with one program and nine parameters.
class TFathomix : public TAudioEffect {
public:
    static constexpr int32_t kPrograms = 1;
    static constexpr size_t kMaxProgramName = 24;

    explicit TFathomix(vst2::THostCallback host);

    void SetProgramName(const char* name) override;
    void GetProgramName(char* text) const override;
    std::string GetParameterLabel(int32_t index) const override;
    std::string GetParameterDisplay(int32_t index) const override;
    std::string GetParameterName(int32_t index) const override;
    void SetSampleRate(float rate) override;
    void Process(float** inputs, float** outputs, int32_t frames) override;
    void ProcessReplacing(float** inputs, float** outputs, int32_t frames) override;
    void SetParameter(int32_t index, float value) override;
    float GetParameter(int32_t index) const override;

    TChorus& Chorus() { return chorus_; }

private:
    TChorus chorus_;
    std::string programName_ = "Default";
};

// What the library's entries do: ask the host's version (a host that answers 0 gets
// nothing), then create the effect; null when creation fails.
vst2::TEffect* CreateFathomix(vst2::THostCallback host);

} // namespace fathomix
