/*
 * Stands in for a recovered plug-in step: processing a block always raises TError Unsupported.
 */
#include "engine/recovery/RecordedEffect.h"

#include "engine/shell/Errors.h"

namespace tq {

void TRecordedEffect::ProcessBlock(int16_t*, int64_t, int) {
    throw TError(TErrorKind::Unsupported, "The plug-in of a recovered step can not run again");
}

} // namespace tq
