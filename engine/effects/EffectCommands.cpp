/*
 * Finds the effect kind for a menu caption, choosing between the two reverb classes by whether
 * media objects are available.
 */
#include "engine/effects/EffectCommands.h"

#include "engine/effects/EffectKinds.h"

namespace tq {

const TEffectKind* EffectKindForCommand(std::string_view commandCaption, bool dmoAvailable) {
    const std::string_view reverbClass = dmoAvailable ? "TWavesReverb" : "TFreeverb";
    for (const TEffectKind& kind : EffectKinds()) {
        if (commandCaption != kind.CommandCaption)
            continue;
        // A "Reverb..." kind is skipped unless its class matches, so TFreeverb is returned only
        // when media objects are unavailable.
        if (commandCaption == "Reverb..." && reverbClass != kind.ClassName)
            continue;
        return &kind;
    }
    return nullptr;
}

} // namespace tq
