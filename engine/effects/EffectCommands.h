#pragma once

#include <string_view>

namespace tq {

struct TEffectKind;

// The effect kind a menu command with this caption runs ("Volume...", "Fade In"), or
// nullptr. "Reverb..." runs the media-object reverb when those objects are available and
// the internal reverb otherwise.
const TEffectKind* EffectKindForCommand(std::string_view commandCaption, bool dmoAvailable);

} // namespace tq
