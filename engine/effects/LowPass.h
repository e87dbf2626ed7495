#pragma once

#include "engine/effects/CutoffEffect.h"

namespace tq {

// The shared low-pass filter at the dialog's cut-off.
class TLowPass final : public TCutoffEffect {
public:
    TLowPass(const TDocumentState& document, Tdsp& dsp) : TCutoffEffect(document, "Low-pass", dsp, dsp.Lowpass) {}
    const char* ClassName() const override { return "TLowPass"; }
};

} // namespace tq
