/*
 * Moves one cut-off while clamping it to the other; for example, with upper at 500, MoveLower(800)
 * sets lower to 500.
 */
#include "engine/effects/FilterCutoff.h"

namespace tq {

void TCutoffBand::MoveLower(int32_t hertz) {
    lower = hertz < upper ? hertz : upper;
}

void TCutoffBand::MoveUpper(int32_t hertz) {
    upper = hertz > lower ? hertz : lower;
}

} // namespace tq
