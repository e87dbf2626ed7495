/*
 * Holds the parameter tables and turns each stored 0..1 value into its meaning and its display
 * text; ParameterDisplay sends each index to a yes/no, a mode name or FloatText of the value,
 * scaled for some.
 */
#include "plugin/dsp/Parameters.h"

#include "plugin/dsp/FloatText.h"

#include <cmath>

namespace fathomix {
namespace {

// Names are padded to 11 characters, mode texts and the label to 8, in TParameter order.
constexpr std::array<const char*, kParameterCount> kNames = {
    "Bass Mode? ", "Cutoff     ", "Delay      ", "Width      ", "Rate       ",
    "Feedback   ", "Stereo Mode", "Anti-alias?", "Mix        ",
};
constexpr std::array<const char*, 4> kModeTexts = {"Mono    ", "Stereo  ", "Dual    ", "Haas    "};
constexpr const char* kLabel = "        ";

const char* YesNo(float value) { return SwitchOn(value) ? "Yes     " : "No      "; }

} // namespace

// Bass mode and anti-alias on, mix 1; stereo mode 0.6 gives lrint(1.8) = 2, Dual.
TParameterValues DefaultParameters() { return {1.0f, 0.25f, 0.56f, 0.5f, 0.5f, 0.25f, 0.6f, 1.0f, 1.0f}; }

bool IsParameterIndex(int index) { return index >= 0 && index < kParameterCount; }

float ClampParameter(float value) {
    // NaN fails every comparison, hence its own test; infinities clamp to 0 or 1.
    if (std::isnan(value) || value < 0)
        return 0;
    return value > 1 ? 1 : value;
}

std::string ParameterName(int index) { return IsParameterIndex(index) ? kNames[index] : ""; }

std::string ParameterLabel(int index) { return IsParameterIndex(index) ? kLabel : ""; }

std::string ParameterDisplay(int index, float value) {
    switch (index) {
    case kBassMode:
    case kAntiAlias:
        return YesNo(value);
    case kCutoff:
        return FloatText(CrossOverFrequency(value));
    case kDelay:
        return FloatText(static_cast<float>(static_cast<long double>(value) * 20));
    case kWidth:
    case kRate:
        return FloatText(static_cast<float>(static_cast<long double>(value) * 10));
    case kFeedback:
    case kMix:
        return FloatText(value);
    case kStereoMode:
        return kModeTexts[StereoModeOf(value)];
    default:
        return "";
    }
}

float CrossOverFrequency(float cutoff) {
    // A cutoff of 0 gives 50 Hz, 0.25 gives 100, 0.5 gives 200 and 1 gives 800.
    return static_cast<float>(50 * std::pow(2.0L, 4 * static_cast<long double>(cutoff)));
}

// Rounds half to even (the default rounding mode, which every entry sets); a value that
// came in outside 0..1 cannot pick a mode beyond Haas.
TStereoMode StereoModeOf(float value) {
    const long mode = std::lrint(static_cast<long double>(ClampParameter(value)) * 3);
    return static_cast<TStereoMode>(mode);
}

// Strictly above, so 0.5 itself is off.
bool SwitchOn(float value) { return value > 0.5f; }

} // namespace fathomix
