#include "engine/effects/FilterCutoff.h"

#include <cmath>

namespace tq {

int32_t TFilterCutoff::ProcessorCutoff(int32_t hertz) const {
    if (!HasRange())
        return 0;
    return int32_t(std::nearbyint(double(hertz) * 10000.0 / nyquist_));
}

void TCutoffBand::MoveLower(int32_t hertz) {
    lower = hertz < upper ? hertz : upper;
}

void TCutoffBand::MoveUpper(int32_t hertz) {
    upper = hertz > lower ? hertz : lower;
}

} // namespace tq
