#pragma once

#include <array>
#include <string>

namespace fathomix {

// The nine parameters, each a value in 0..1.
enum TParameter : int {
    kBassMode = 0,
    kCutoff = 1,
    kDelay = 2,
    kWidth = 3,
    kRate = 4,
    kFeedback = 5,
    kStereoMode = 6,
    kAntiAlias = 7,
    kMix = 8,
};

inline constexpr int kParameterCount = 9;

// The stereo modes selected by round(stereo mode × 3).
enum TStereoMode : unsigned char { kMono = 0, kStereo = 1, kDual = 2, kHaas = 3 };

using TParameterValues = std::array<float, kParameterCount>;

TParameterValues DefaultParameters();

bool IsParameterIndex(int index);
// A value from outside clamped to 0..1; a non-number becomes 0.
float ClampParameter(float value);

// Texts for one parameter; empty for an index outside 0..8.
std::string ParameterName(int index);
std::string ParameterLabel(int index);
std::string ParameterDisplay(int index, float value);

// Derivations shared by the processor and the displays.
float CrossOverFrequency(float cutoff);
TStereoMode StereoModeOf(float value);
bool SwitchOn(float value);

} // namespace fathomix
