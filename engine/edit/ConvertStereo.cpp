/*
 * Convert to stereo as a history step: the shared conversion, mono to stereo.
 */
#include "engine/edit/Operations.h"

namespace tq {

TConvertStereo::TConvertStereo(const TDocumentState& document)
    : TConvertChannels(document, "Convert to stereo", false) {}

} // namespace tq
