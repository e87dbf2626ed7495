/*
 * A state-variable cutoff filter that writes its high output.
 */
#pragma once

#include "engine/dsp/CutoffFilter.h"

namespace tq {

class TDCHighpass : public TDCCutoffFilter {
public:
    TDCHighpass() : TDCCutoffFilter(TSvfOutput::High) {}
};

} // namespace tq
