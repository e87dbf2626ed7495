#pragma once

#include "engine/document/DocumentState.h"
#include "engine/shell/ProgressSink.h"

#include <string>
#include <vector>

namespace tq {
struct TEffectKind;
}

namespace tq::cli {

// The effects of an apply call, kept apart from the codec jobs: the engine's effect and
// codec headers cannot meet in one file.

// One effect of the call with its track-bar positions, the defaults where not given.
struct TEffectCall {
    const TEffectKind* Kind;
    std::vector<int> Positions;
};

// Each of these prints why and returns false when the word is refused.
// An effect's command-line name: a new call with the defaults.
bool TakeEffect(std::vector<TEffectCall>& calls, const std::string& name);
// NAME=VALUE: a position of the call.
bool TakeParameter(TEffectCall& call, const std::string& assignment);

// Every effect of the list with its parameters: key, default, range, caption template.
void ListEffects();

// Runs the calls in order as the editor's OK does, each a history step of the document;
// returns an exit code.
int ApplyEffects(TDocumentState& document, const std::vector<TEffectCall>& calls,
                 const TProgressSink& progress);

} // namespace tq::cli
