/*
 * Gives bounds-checked access to the parameter table and sets the sample rate, notifying the
 * module only on a change.
 */
#include "engine/dsp/ParameterModule.h"

#include <algorithm>

namespace tq {

const TModuleParameter& TParameterModule::ParameterInfo(int index) const {
    // Shared default entry returned for any index outside the table.
    static const TModuleParameter kNone;
    return index >= 0 && index < ParameterCount() ? parameters_[size_t(index)] : kNone;
}

void TParameterModule::SetParameter(int index, float value) {
    if (index < 0 || index >= ParameterCount())
        return;
    TModuleParameter& parameter = parameters_[size_t(index)];
    parameter.Value = std::clamp(value, parameter.Minimum, parameter.Maximum);
    if (parameter.OnChange)
        parameter.OnChange(parameter.Value);
}

void TParameterModule::SetSampleRate(float value) {
    // An equal rate returns early, so SampleRateChanged runs only on a real change.
    if (value == sampleRate_)
        return;
    sampleRate_ = value;
    SampleRateChanged();
}

} // namespace tq
