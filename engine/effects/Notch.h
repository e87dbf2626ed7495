#pragma once

#include "engine/effects/CutoffEffect.h"

namespace tq {

// The shared notch filter at the dialog's cut-off.
class TNotch final : public TCutoffEffect {
public:
    TNotch(const TDocumentState& document, Tdsp& dsp) : TCutoffEffect(document, "Notch", dsp, dsp.Notch) {}
    const char* ClassName() const override { return "TNotch"; }
};

} // namespace tq
