#pragma once

#include "engine/dsp/CutoffFilter.h"

namespace tq {

// Writes the band output of the filter (not the sum of its low and high outputs).
class TDCNotch : public TDCCutoffFilter {
public:
    TDCNotch() : TDCCutoffFilter(TSvfOutput::Band) {}
};

} // namespace tq
