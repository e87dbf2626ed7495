#pragma once

#include "engine/effects/EffectKinds.h"

#include <vector>

namespace tq {

// Appends the kinds of the effects driven by a shared processor, in menu order.
void AddProcessorEffectKinds(std::vector<TEffectKind>& kinds);

} // namespace tq
