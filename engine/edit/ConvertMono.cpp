#include "engine/edit/Operations.h"

namespace tq {

TConvertMono::TConvertMono(const TDocumentState& document)
    : TConvertChannels(document, "Convert to mono", true), savedChannelSelection_(document.ChannelFocus()) {}

} // namespace tq
