#pragma once

#include <cstdint>

namespace fathomix {

struct TColour {
    uint8_t Red;
    uint8_t Green;
    uint8_t Blue;
};

// Solid colours of the parts whose look tells the state: an LED's centre, a knob's body
// and its pointer, lit or greyed.
inline constexpr TColour kLedOnColour{255, 48, 32};
inline constexpr TColour kLedOffColour{90, 20, 16};
inline constexpr TColour kKnobColour{40, 40, 44};
inline constexpr TColour kKnobGreyedColour{120, 120, 120};
inline constexpr TColour kPointerColour{245, 245, 235};
inline constexpr TColour kPointerGreyedColour{170, 170, 170};
// The pointer runs from this fraction of the knob's radius to its rim.
inline constexpr double kPointerStart = 0.3;
inline constexpr double kPointerEnd = 0.9;

} // namespace fathomix
