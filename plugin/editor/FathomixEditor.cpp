#include "plugin/editor/FathomixEditor.h"

#include "plugin/editor/FormWindow.h"
#include "plugin/vst2/AudioEffect.h"

#include <cstdint>

namespace fathomix {

TFathomixEditor::TFathomixEditor(TAudioEffect& effect) : TEffEditor(effect) {}

TFathomixEditor::~TFathomixEditor() = default;

vst2::TRect* TFathomixEditor::GetRect() {
    return &rect_;
}

// A new window each time: a host may destroy the parent of the last one before it opens
// the editor again.
long TFathomixEditor::Open(void* parentWindow) {
    std::lock_guard lock(lock_);
    EndHeldEdit();
    window_.reset();
    if (!parentWindow)
        return 0;
    window_ = TFormWindow::Create(static_cast<Window>(reinterpret_cast<uintptr_t>(parentWindow)));
    if (!window_)
        return 0;
    TakeUpdate();
    form_.LoadParameters(EffectParameters());
    return 1;
}

void TFathomixEditor::Close() {
    std::lock_guard lock(lock_);
    EndHeldEdit();
    window_.reset();
}

// A knob still held when the window goes away ends its edit, or the host would wait
// for a release that never comes.
void TFathomixEditor::EndHeldEdit() {
    const int held = form_.HeldParameter();
    form_.DropPress();
    if (held >= 0)
        Effect().EndEdit(held);
}

void TFathomixEditor::Idle() {
    std::lock_guard lock(lock_);
    const bool updated = TakeUpdate();
    if (!window_)
        return;
    bool changed = false;
    if (updated) {
        form_.LoadParameters(EffectParameters());
        changed = true;
    }
    const TFormWindow::TEvents events = window_->TakeEvents();
    for (const TPointerEvent& event : events.Pointer)
        changed = HandlePointer(event) || changed;
    if (window_ && (changed || events.Exposed))
        window_->Paint(form_);
}

TParameterValues TFathomixEditor::EffectParameters() const {
    TParameterValues values{};
    for (int index = 0; index < kParameterCount; ++index)
        values[index] = Effect().GetParameter(index);
    return values;
}

// A knob's edit runs from its press to its release; a wheel notch is an edit of its own.
bool TFathomixEditor::HandlePointer(const TPointerEvent& event) {
    const TParameterValues before = form_.Parameters();
    const int heldBefore = form_.HeldParameter();
    const int wheeled = event.Kind == TPointerEvent::kWheel ? form_.WheelParameter(event.X, event.Y) : -1;
    const bool looksDifferent = form_.Handle(event);
    const int held = form_.HeldParameter();
    if (held >= 0 && held != heldBefore)
        Effect().BeginEdit(held);
    if (wheeled >= 0)
        Effect().BeginEdit(wheeled);
    WriteBack(before, form_.Parameters());
    if (wheeled >= 0)
        Effect().EndEdit(wheeled);
    if (heldBefore >= 0 && held != heldBefore)
        Effect().EndEdit(heldBefore);
    return looksDifferent;
}

// Only the parameters the user changed are sent, so a host recording automation sees
// one moving control rather than all nine.
void TFathomixEditor::WriteBack(const TParameterValues& before, const TParameterValues& after) {
    for (int index = 0; index < kParameterCount; ++index)
        if (after[index] != before[index])
            Effect().SetParameterAutomated(index, after[index]);
}

} // namespace fathomix
