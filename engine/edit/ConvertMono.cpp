/*
 * Convert to mono as a history step: the shared channel conversion run in its to-mono direction,
 * which also keeps the document's channel focus in the step's record.
 */
#include "engine/edit/Operations.h"

namespace tq {

TConvertMono::TConvertMono(const TDocumentState& document)
    : TConvertChannels(document, "Convert to mono", true), savedChannelSelection_(document.ChannelFocus()) {}

void TConvertMono::Save(TStepRecord& record) const {
    TConvertChannels::Save(record);
    record.SetInt("SavedChannelSelection", savedChannelSelection_);
}

void TConvertMono::Load(const TStepRecord& record) {
    TConvertChannels::Load(record);
    // The focus is stored as an int and narrowed back to a byte on load.
    savedChannelSelection_ = static_cast<uint8_t>(record.Int("SavedChannelSelection"));
}

} // namespace tq
