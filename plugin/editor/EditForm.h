#pragma once

#include "plugin/dsp/Parameters.h"
#include "plugin/editor/FormLayout.h"

#include <array>

namespace fathomix {

// The four looks of an LED push-button.
enum class TLedState { UpOff, DownOff, UpOn, DownOn };

// What the window hands on from the mouse: presses, moves and releases of the first
// button, and wheel notches (positive away from the user).
struct TPointerEvent {
    enum TKind { kPress, kMotion, kRelease, kWheel };
    TKind Kind = kPress;
    double X = 0;
    double Y = 0;
    int Notches = 0;
};

// The state behind the editor's face and the rules of its controls: which LED is lit,
// which knob is greyed, what a drag, a click or a wheel notch does, and how the state
// maps to and from the nine parameters. It draws nothing and knows no window.
class TFathomixEditForm {
public:
    void LoadParameters(const TParameterValues& values);
    // The values the form stands for, in parameter order.
    TParameterValues Parameters() const;

    float KnobValue(TControl knob) const { return knobs_[knob - kKnobCutoff]; }
    bool LedOn(TControl led) const;
    TLedState LedState(TControl led) const;
    bool Enabled(TControl control) const;
    TStereoMode Mode() const { return mode_; }

    void SetKnob(TControl knob, float value);
    void SetBassMode(bool on) { bassMode_ = on; }
    void SetLoFi(bool on) { loFi_ = on; }
    void SetMode(TStereoMode mode) { mode_ = mode; }

    // Applies one pointer event; true when the face looks different afterwards.
    bool Handle(const TPointerEvent& event);
    // The parameter of the knob a press holds, -1 while none is held.
    int HeldParameter() const;
    // The parameter a wheel notch at (x, y) turns, -1 for none.
    int WheelParameter(double x, double y) const;
    // Forgets a press without acting on it, as when the window goes away under it.
    void DropPress();

private:
    bool Press(double x, double y);
    bool Motion(double x, double y);
    bool Release();
    bool Wheel(double x, double y, int notches);
    void Activate(TControl led);

    // Starting values until the effect's parameters are loaded: knobs at 0, bass mode
    // on, lo-fi off, Mono, Mix 1.
    std::array<float, kKnobCount> knobs_{0, 0, 0, 0, 0, 1};
    bool bassMode_ = true;
    bool loFi_ = false;
    TStereoMode mode_ = kMono;

    TControl pressed_ = kNoControl;
    bool pointerOnPressed_ = false;
    float dragStartValue_ = 0;
    double dragStartY_ = 0;
};

} // namespace fathomix
