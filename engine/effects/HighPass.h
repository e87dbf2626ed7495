#pragma once

#include "engine/effects/CutoffEffect.h"

namespace tq {

// The shared high-pass filter at the dialog's cut-off.
class THighPass final : public TCutoffEffect {
public:
    THighPass(const TDocumentState& document, Tdsp& dsp) : TCutoffEffect(document, "High-pass", dsp, dsp.Highpass) {}
    const char* ClassName() const override { return "THighPass"; }
};

} // namespace tq
