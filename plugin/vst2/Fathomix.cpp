/*
 * Wires the chorus into the VST 2 effect. The constructor sets the identity, two inputs and two
 * outputs and registers the editor; parameter calls forward to the chorus, and CreateFathomix
 * checks the host before handing it a new effect.
 */
#include "plugin/vst2/Fathomix.h"

#include "plugin/editor/FathomixEditor.h"
#include "vst2/FloatingPoint.h"

#include <cmath>
#include <cstring>
#include <new>

namespace fathomix {

TFathomix::TFathomix(vst2::THostCallback host) : TAudioEffect(host, kPrograms, kParameterCount) {
    SetUniqueId('F', 't', 'h', 'm');
    SetNumInputs(2);
    SetNumOutputs(2);
    CanProcessReplacing(true);
    SetEditor(std::make_unique<TFathomixEditor>(*this));
}

// strnlen caps the name at 24 characters, so a longer or unterminated name is cut there.
void TFathomix::SetProgramName(const char* name) { programName_.assign(name, strnlen(name, kMaxProgramName)); }

void TFathomix::GetProgramName(char* text) const {
    std::memcpy(text, programName_.c_str(), programName_.size() + 1);
}

std::string TFathomix::GetParameterLabel(int32_t index) const { return ParameterLabel(index); }

std::string TFathomix::GetParameterDisplay(int32_t index) const {
    return ParameterDisplay(index, chorus_.GetParameter(index));
}

std::string TFathomix::GetParameterName(int32_t index) const { return ParameterName(index); }

// The derived delays and filters follow a new rate at once, not at the next parameter change.
void TFathomix::SetSampleRate(float rate) {
    // A NaN, infinite, zero or negative rate is ignored, and the previous rate stays.
    if (!std::isfinite(rate) || rate <= 0)
        return;
    TAudioEffect::SetSampleRate(rate);
    chorus_.SetSampleRate(rate);
}

void TFathomix::Process(float** inputs, float** outputs, int32_t frames) {
    // Only the first input is read; the chorus writes both outputs, and the last argument tells it
    // whether this is the replacing entry.
    chorus_.Process(inputs[0], outputs[0], outputs[1], frames, false);
}

void TFathomix::ProcessReplacing(float** inputs, float** outputs, int32_t frames) {
    chorus_.Process(inputs[0], outputs[0], outputs[1], frames, true);
}

void TFathomix::SetParameter(int32_t index, float value) {
    chorus_.SetParameter(index, value);
    // Editor() is not null here, because the constructor registers one; the flag is picked up on
    // the editor's next idle.
    Editor()->PostUpdate();
}

float TFathomix::GetParameter(int32_t index) const { return chorus_.GetParameter(index); }

vst2::TEffect* CreateFathomix(vst2::THostCallback host) {
    vst2::TMaskedFloatingPoint masked(vst2::TMaskedFloatingPoint::kDefaultEnvironment);
    // The version is asked with a null effect, before any object exists.
    if (!host || host(nullptr, vst2::kHostVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    try {
        // The host owns the effect from here; the close request ends it.
        return std::make_unique<TFathomix>(host).release()->Effect();
    } catch (const std::bad_alloc&) {
        // Only allocation failure is caught; the host then gets null.
        return nullptr;
    }
}

} // namespace fathomix
