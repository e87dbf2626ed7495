/*
 * Paste Mix: the paste whose Mixes() is true, adding the clip to the store.
 */
#include "engine/edit/Operations.h"

namespace tq {

TPasteMix::TPasteMix(const TDocumentState& document, TCopy2cb& clipboard)
    : TPasteOver(document, "Paste Mix", clipboard) {}

} // namespace tq
