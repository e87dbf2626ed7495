/*
 * Returns the orders unchanged when they are in order; otherwise the moved control's value is
 * given to both.
 */
#include "engine/codec/OptionRules.h"

namespace tq {

std::pair<int, int> PulledResidualOrders(int minimum, int maximum, bool minimumMoved) {
    if (minimum <= maximum)
        return {minimum, maximum};
    return minimumMoved ? std::pair{minimum, minimum} : std::pair{maximum, maximum};
}

} // namespace tq
