/*
 * Places the controls on the face and converts between knob values, angles and pointer motion; the
 * painter draws at these positions and the form hit-tests and drags with them, so drawing and hit
 * areas stay in step.
 */
#include "plugin/editor/FormLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fathomix {
namespace {

// Six columns, one knob above one LED button in each.
constexpr double kFirstColumn = 64;
constexpr double kColumnStep = 87;
constexpr double kKnobRow = 118;
constexpr double kKnobGrip = kKnobRadius + 8;
constexpr double kButtonTop = 218;
constexpr double kButtonWidth = 74;
constexpr double kButtonHeight = 28;
constexpr double kLedInset = 14;
constexpr double kSweep = 1.5 * std::numbers::pi;

// Centres at x = 64, 151, 238, 325, 412 and 499.
double ColumnCentre(int column) {
    return kFirstColumn + column * kColumnStep;
}

} // namespace

bool IsKnob(TControl control) {
    return control >= kKnobCutoff && control <= kKnobMix;
}

bool IsModeLed(TControl control) {
    return control >= kLedMono && control <= kLedHaas;
}

TPoint KnobCentre(TControl knob) {
    return {ColumnCentre(knob - kKnobCutoff), kKnobRow};
}

TBox LedButtonBox(TControl led) {
    // Bass mode takes column 0 and Haas column 5, whose button spans x 462..536, y 218..246.
    const double centre = ColumnCentre(led - kLedBassMode);
    return {centre - kButtonWidth / 2, kButtonTop, kButtonWidth, kButtonHeight};
}

TPoint LedCentre(TControl led) {
    const TBox box = LedButtonBox(led);
    return {box.Left + kLedInset, box.Centre().Y};
}

TBox HitBox(TControl control) {
    if (!IsKnob(control))
        return LedButtonBox(control);
    const TPoint centre = KnobCentre(control);
    // A 64-pixel square reaching 8 pixels past the rim; at y 86..150 it never meets a button box.
    return {centre.X - kKnobGrip, centre.Y - kKnobGrip, 2 * kKnobGrip, 2 * kKnobGrip};
}

TControl ControlAt(double x, double y) {
    for (int control = 0; control < kControlCount; ++control)
        if (HitBox(TControl(control)).Contains(x, y))
            return TControl(control);
    return kNoControl;
}

double KnobAngle(float value) {
    // 0 gives -0.75π, 0.5 gives 0, 1 gives +0.75π.
    return (std::clamp(value, 0.0f, 1.0f) - 0.5) * kSweep;
}

TPoint KnobPoint(TControl knob, float value, double distance) {
    const TPoint centre = KnobCentre(knob);
    const double angle = KnobAngle(value);
    // Screen y grows downwards, so the cosine is subtracted to put angle 0 above the centre.
    return {centre.X + distance * std::sin(angle), centre.Y - distance * std::cos(angle)};
}

float DraggedValue(float startValue, double startY, double y) {
    // From 0.5, a drag 50 pixels up gives 0.5 + 50/200 = 0.75.
    return std::clamp(static_cast<float>(startValue + (startY - y) / kDragPixels), 0.0f, 1.0f);
}

float WheeledValue(float value, int notches) {
    return std::clamp(value + notches * kWheelStep, 0.0f, 1.0f);
}

} // namespace fathomix
