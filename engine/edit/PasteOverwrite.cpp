/*
 * The paste-over step, run under the name "Paste Overwrite" on the given clipboard.
 */
#include "engine/edit/Operations.h"

namespace tq {

TPasteOverwrite::TPasteOverwrite(const TDocumentState& document, TCopy2cb& clipboard)
    : TPasteOver(document, "Paste Overwrite", clipboard) {}

} // namespace tq
