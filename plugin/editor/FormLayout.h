#pragma once

#include <array>

namespace fathomix {

// The controls of the editor's face, knobs first, in the order they are laid out.
enum TControl : int {
    kNoControl = -1,
    kKnobCutoff = 0,
    kKnobDelay,
    kKnobDepth,
    kKnobRate,
    kKnobFeedback,
    kKnobMix,
    kLedBassMode,
    kLedLoFi,
    kLedMono,
    kLedStereo,
    kLedDual,
    kLedHaas,
};

inline constexpr int kKnobCount = 6;
inline constexpr int kControlCount = 12;
inline constexpr int kFormWidth = 560;
inline constexpr int kFormHeight = 285;

bool IsKnob(TControl control);
bool IsModeLed(TControl control);

struct TPoint {
    double X = 0;
    double Y = 0;
};

struct TBox {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;

    bool Contains(double x, double y) const {
        return x >= Left && x < Left + Width && y >= Top && y < Top + Height;
    }
    TPoint Centre() const { return {Left + Width / 2, Top + Height / 2}; }
};

// Where each control sits on the 560 × 285 face.
inline constexpr double kKnobRadius = 24;
inline constexpr double kLedRadius = 6;

TPoint KnobCentre(TControl knob);
// The button's face; its LED sits near the left end.
TBox LedButtonBox(TControl led);
TPoint LedCentre(TControl led);
// The area a press must land in to grab the control.
TBox HitBox(TControl control);
TControl ControlAt(double x, double y);

// A knob sweeps 270 degrees: value 0 points down-left, 0.5 straight up, 1 down-right.
// Angles are in radians, clockwise from straight up.
double KnobAngle(float value);
// The point at `distance` from the knob's centre in the direction of `value`.
TPoint KnobPoint(TControl knob, float value, double distance);

// Dragging a knob: upwards raises the value, the whole range in kDragPixels.
inline constexpr double kDragPixels = 200;
float DraggedValue(float startValue, double startY, double y);
// One wheel notch moves a knob by a hundredth of its range; positive notches raise it.
inline constexpr float kWheelStep = 0.01f;
float WheeledValue(float value, int notches);

} // namespace fathomix
