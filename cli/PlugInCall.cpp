/*
 * Parses INDEX=VALUE parameter words into a call and applies a VST 2 plug-in to a document. A
 * private host opens the library, or a named sub-plug-in of a shell library. Each given index is
 * checked against the plug-in's parameter count and the values are set. The plug-in then runs as
 * an effect over the document and is closed. A cancel reported by the progress sink takes
 * precedence over the effect's own result.
 */
#include "cli/PlugInCall.h"

#include "cli/Commands.h"
#include "engine/effects/EffectKinds.h"
#include "engine/effects/VSTplugin.h"
#include "engine/shell/Errors.h"
#include "engine/vsthost/VstHost.h"

#include <charconv>
#include <cmath>

namespace tq::cli {
namespace {

template <typename TNumber>
bool Parse(const std::string& text, TNumber& number) {
    // from_chars must consume the whole text, so words with trailing characters such as "3x" or
    // "0.5 " are rejected.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

bool ValuesFit(const TVstPlugIn& item, const TPlugInCall& call) {
    for (const auto& [index, value] : call.Values)
        if (index >= item.numParams) {
            PrintError("The plug-in has " + std::to_string(item.numParams) + " parameters; there is no parameter " +
                       std::to_string(index));
            return false;
        }
    return true;
}

} // namespace

bool TakePlugInValue(TPlugInCall& call, const std::string& assignment) {
    const size_t equals = assignment.find('=');
    int32_t index = 0;
    float value = 0;
    // The negated range test also rejects NaN, which from_chars accepts as "nan".
    if (!Parse(assignment.substr(0, equals), index) || index < 0 ||
        !Parse(assignment.substr(equals + 1), value) || !(value >= 0.0f && value <= 1.0f)) {
        PrintError("A plug-in parameter is INDEX=VALUE with a value from 0 to 1, not \"" + assignment + "\"");
        return false;
    }
    call.Values.emplace_back(index, value);
    return true;
}

int ApplyPlugIn(TDocumentState& document, const TPlugInCall& call, const TProgressSink& progress) {
    TVstHost host;
    TVstPlugIn& item = host.AddPlugIn();
    item.DLLFileName = call.Path;
    try {
        if (call.ShellPlugIn.empty())
            item.Open();
        else
            item.OpenShellPlugIn(call.ShellPlugIn);
    } catch (const TError& error) {
        // The host's own error text, when it has one, is shown instead of the exception's message.
        PrintError(call.Path + ": " + (item.LastError().empty() ? error.what() : item.LastError()));
        return kExitFailed;
    }
    // Every index is checked before any value is set, so a bad index leaves the plug-in's
    // parameters untouched.
    if (!ValuesFit(item, call))
        return kExitFailed;
    for (const auto& [index, value] : call.Values)
        item.SetParameter(index, value);
    Tdsp dsp;
    const bool done = RunEffect(document, std::make_unique<TVSTplugin>(document, dsp, item));
    // The plug-in is closed whether or not the effect succeeded.
    item.Close();
    // A cancelled run reports kExitCancelled, even if the effect itself returned true.
    if (progress.Cancelled())
        return kExitCancelled;
    return done ? kExitOk : kExitFailed;
}

} // namespace tq::cli
