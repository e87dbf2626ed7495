/*
 * A state-variable cutoff filter that writes its low output.
 */
#pragma once

#include "engine/dsp/CutoffFilter.h"

namespace tq {

class TDCLowpass : public TDCCutoffFilter {
public:
    TDCLowpass() : TDCCutoffFilter(TSvfOutput::Low) {}
};

} // namespace tq
