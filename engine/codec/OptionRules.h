#pragma once

#include <utility>

namespace tq {

// The options dialogs' rules between controls.

// FLAC residual partition orders stay min ≤ max: the one the user moved pulls the other.
std::pair<int, int> PulledResidualOrders(int minimum, int maximum, bool minimumMoved);
// The Vorbis quality applies only while the nominal bit rate is automatic.
inline bool VorbisQualityApplies(int nominalStep) { return nominalStep == 0; }

} // namespace tq
