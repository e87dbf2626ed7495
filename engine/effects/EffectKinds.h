#pragma once

#include "engine/document/DocumentState.h"
#include "engine/effects/Dsp.h"
#include "engine/effects/RangeEffect.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// How a parameter follows the rate of the document it is used on.
enum class TRateRule {
    None,
    UpToHalfRate,  // a cut-off: 0 .. rate div 2
    DefaultIsRate, // a new rate: the document's own to start with
};

// One parameter of an effect kind, as its dialog shows it on a track bar. Values are
// track-bar positions: integers, what the dialog stores in the settings file and what
// the command line takes; the effect maps them onto its own parameters.
struct TEffectParameter {
    const char* Key;     // settings key in the kind's section; also NAME in the CLI's NAME=VALUE
    const char* Caption; // caption template, "<pos>" standing for the shown value
    int Minimum;
    int Maximum;
    int Default;  // the stored default: the value before the dialog was ever used (the
                  // Resampling dialog starts at the document's rate instead)
    int Reset;    // what the dialog's Reset button sets
    int Divisor;  // the shown value is the position divided by this (1: the position)
    TRateRule RateRule = TRateRule::None;
};

// One effect command: what the menus, the dialogs, the CLI and the tests know of it.
struct TEffectKind {
    const char* CommandCaption; // menu command ("Volume...")
    const char* ClassName;      // the effect's class ("TVolume"), as the history lists it
    const char* DialogPrefix;   // dialog caption before the document caption; "" when the dialog
                                // keeps a caption of its own or there is no dialog
    const char* Section;        // settings section of the dialog; "" when there is no dialog
    int HelpTopic;              // 0: no help page
    const char* CliName;        // lower case, for tonequill-cli apply ("volume")
    std::vector<TEffectParameter> Parameters;
    // Creates the effect over the document's selection (or whole document) and channel.
    std::function<std::unique_ptr<TRangeEffect>(const TDocumentState& document, Tdsp& dsp)> Create;
    // The document must allow the effect (Swap Channels needs stereo); "" when it does,
    // else the message to show.
    std::function<std::string(const TDocumentState& document)> Refusal = [](const TDocumentState&) {
        return std::string();
    };
};

// Every effect kind in menu order; the one list the editor, the CLI and the tests walk.
const std::vector<TEffectKind>& EffectKinds();
// The kind with that CLI name, or nullptr.
const TEffectKind* FindEffectKind(std::string_view cliName);
// The kind's parameters as they apply to a document of this rate: cut-offs range up to
// rate div 2, their stored defaults and resets held within it; a new rate starts at the
// document's own.
std::vector<TEffectParameter> ParametersFor(const TEffectKind& kind, int32_t sampleRate);
// The defaults of the kind's parameters, in order.
std::vector<int> DefaultPositions(const TEffectKind& kind);

// Creates an effect of the kind with the given positions (one per parameter, each within
// its range; std::invalid_argument names the first that is not).
std::unique_ptr<TRangeEffect> CreateEffect(const TEffectKind& kind, const TDocumentState& document, Tdsp& dsp,
                                           const std::vector<int>& positions);

// Adds the effect to the document's history and applies it; the document redraws after
// it and after each undo and redo. False when the effect failed (the document reported
// why and is as before).
bool RunEffect(TDocumentState& document, std::unique_ptr<TRangeEffect> effect);

} // namespace tq
