#pragma once

#include "engine/document/DocumentState.h"
#include "engine/shell/ProgressSink.h"

#include <optional>
#include <string>
#include <vector>

namespace tq {
struct TEffectKind;
}

namespace tq::cli {

// The effects of an apply call.

// One effect of the call with the track-bar positions given; the others take the
// defaults for the document, known once it is open.
struct TEffectCall {
    const TEffectKind* Kind;
    std::vector<std::optional<int>> Given;
};

// Each of these prints why and returns false when the word is refused.
// An effect's command-line name: a new call with the defaults.
bool TakeEffect(std::vector<TEffectCall>& calls, const std::string& name);
// NAME=VALUE: a position of the call.
bool TakeParameter(TEffectCall& call, const std::string& assignment);

// Every effect of the list with its parameters: key, default, range, caption template.
void ListEffects();

// Checks the given positions against the document (cut-offs up to rate div 2) and
// runs the calls in order as the editor's OK does, each a history step of the document;
// returns an exit code.
int ApplyEffects(TDocumentState& document, const std::vector<TEffectCall>& calls,
                 const TProgressSink& progress);

} // namespace tq::cli
