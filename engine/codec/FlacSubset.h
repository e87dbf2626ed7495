#pragma once

#include "engine/codec/EncoderSettings.h"

#include <cstdint>

namespace tq {

// Whether FLAC settings stay inside the streamable subset at a rate. Settings outside it
// (a long block, a high LPC or partition order) are honoured: the file then drops the
// subset flag instead of the save failing.
bool InStreamableSubset(const TFlacSettings& settings, uint32_t rate);

} // namespace tq
