/*
 * Keeps the editor's control state and rules: LoadParameters and Parameters convert between the
 * nine parameter values and six knob values, two switches and a mode, and Handle routes each
 * pointer event to Press, Motion, Release or Wheel. Motion and Release act only after a Press on
 * an enabled control has set pressed_; each handler returns whether the face needs a redraw.
 */
#include "plugin/editor/EditForm.h"

namespace fathomix {
namespace {

// Maps a knob slot to its parameter, in TControl's knob order; the Depth knob stands for kWidth.
constexpr std::array<int, kKnobCount> kKnobParameter = {kCutoff, kDelay, kWidth, kRate, kFeedback, kMix};

// Relies on kLedMono..kLedHaas following kMono..kHaas, so kLedDual gives kDual.
TStereoMode ModeOfLed(TControl led) {
    return TStereoMode(led - kLedMono);
}

} // namespace

void TFathomixEditForm::LoadParameters(const TParameterValues& values) {
    for (int knob = 0; knob < kKnobCount; ++knob)
        knobs_[knob] = ClampParameter(values[kKnobParameter[knob]]);
    bassMode_ = SwitchOn(values[kBassMode]);
    // The lo-fi LED is lit when anti-alias is off.
    loFi_ = !SwitchOn(values[kAntiAlias]);
    mode_ = StereoModeOf(values[kStereoMode]);
}

TParameterValues TFathomixEditForm::Parameters() const {
    TParameterValues values{};
    for (int knob = 0; knob < kKnobCount; ++knob)
        values[kKnobParameter[knob]] = knobs_[knob];
    values[kBassMode] = bassMode_ ? 1.0f : 0.0f;
    values[kAntiAlias] = loFi_ ? 0.0f : 1.0f;
    // Gives 0, 1/3, 2/3 or 1, which StereoModeOf brings back to the same mode, e.g. 2/3 × 3 = 2.
    values[kStereoMode] = static_cast<float>(mode_) / 3.0f;
    return values;
}

bool TFathomixEditForm::LedOn(TControl led) const {
    switch (led) {
    case kLedBassMode:
        return bassMode_;
    case kLedLoFi:
        return loFi_;
    default:
        return IsModeLed(led) && ModeOfLed(led) == mode_;
    }
}

TLedState TFathomixEditForm::LedState(TControl led) const {
    const bool down = pressed_ == led && pointerOnPressed_;
    if (LedOn(led))
        return down ? TLedState::DownOn : TLedState::UpOn;
    return down ? TLedState::DownOff : TLedState::UpOff;
}

// Cutoff only matters with the cross-over on; Haas mode has neither feedback nor a mix.
bool TFathomixEditForm::Enabled(TControl control) const {
    switch (control) {
    case kKnobCutoff:
        return bassMode_;
    case kKnobFeedback:
    case kKnobMix:
        return mode_ != kHaas;
    default:
        // Every other real control is always enabled; kNoControl is not, so a press on bare face
        // is ignored.
        return control != kNoControl;
    }
}

void TFathomixEditForm::SetKnob(TControl knob, float value) {
    knobs_[knob - kKnobCutoff] = ClampParameter(value);
}

bool TFathomixEditForm::Handle(const TPointerEvent& event) {
    switch (event.Kind) {
    case TPointerEvent::kPress:
        return Press(event.X, event.Y);
    case TPointerEvent::kMotion:
        return Motion(event.X, event.Y);
    case TPointerEvent::kRelease:
        return Release();
    case TPointerEvent::kWheel:
        return Wheel(event.X, event.Y, event.Notches);
    }
    return false;
}

int TFathomixEditForm::HeldParameter() const {
    return IsKnob(pressed_) ? kKnobParameter[pressed_ - kKnobCutoff] : -1;
}

int TFathomixEditForm::WheelParameter(double x, double y) const {
    const TControl control = ControlAt(x, y);
    return IsKnob(control) && Enabled(control) ? kKnobParameter[control - kKnobCutoff] : -1;
}

void TFathomixEditForm::DropPress() {
    pressed_ = kNoControl;
    pointerOnPressed_ = false;
}

bool TFathomixEditForm::Press(double x, double y) {
    const TControl control = ControlAt(x, y);
    if (!Enabled(control))
        return false;
    pressed_ = control;
    pointerOnPressed_ = true;
    // A knob looks the same until it moves, so its press asks for no redraw; a button redraws to
    // show itself pushed.
    if (!IsKnob(control))
        return true;
    // Each motion sets the value from this start, so small moves do not add up rounding errors
    // over a drag.
    dragStartValue_ = KnobValue(control);
    dragStartY_ = y;
    return false;
}

bool TFathomixEditForm::Motion(double x, double y) {
    if (pressed_ == kNoControl)
        return false;
    if (IsKnob(pressed_)) {
        const float before = KnobValue(pressed_);
        SetKnob(pressed_, DraggedValue(dragStartValue_, dragStartY_, y));
        return KnobValue(pressed_) != before;
    }
    const bool wasOn = pointerOnPressed_;
    pointerOnPressed_ = HitBox(pressed_).Contains(x, y);
    return pointerOnPressed_ != wasOn;
}

// A button acts when the press is let go over it, so a press can still be taken back
// by moving off the button.
bool TFathomixEditForm::Release() {
    const TControl released = pressed_;
    const bool over = pointerOnPressed_;
    DropPress();
    // A button's release redraws even when taken back, since its pushed look goes away.
    if (released == kNoControl || IsKnob(released))
        return false;
    if (over)
        Activate(released);
    return true;
}

bool TFathomixEditForm::Wheel(double x, double y, int notches) {
    if (WheelParameter(x, y) < 0)
        return false;
    const TControl control = ControlAt(x, y);
    const float before = KnobValue(control);
    SetKnob(control, WheeledValue(before, notches));
    // At an end of the range a notch changes nothing and asks for no redraw.
    return KnobValue(control) != before;
}

// Any LED other than bass mode and lo-fi is taken as a mode LED.
void TFathomixEditForm::Activate(TControl led) {
    if (led == kLedBassMode)
        SetBassMode(!bassMode_);
    else if (led == kLedLoFi)
        SetLoFi(!loFi_);
    else
        SetMode(ModeOfLed(led));
}

} // namespace fathomix
