#pragma once

#include "engine/document/DocumentState.h"
#include "engine/shell/ProgressSink.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tq::cli {

// A VST 2 plug-in of an apply call with the parameter values given (0 to 1 each).
struct TPlugInCall {
    std::string Path;
    // The sub-plug-in of a shell library, by the name vst-scan prints; empty: none.
    std::string ShellPlugIn;
    std::vector<std::pair<int32_t, float>> Values;
};

// INDEX=VALUE: prints why and returns false when the word is not one.
bool TakePlugInValue(TPlugInCall& call, const std::string& assignment);

// Opens the plug-in, sets the values and runs it over the document's selection as the
// editor's Apply does (one history step); returns an exit code.
int ApplyPlugIn(TDocumentState& document, const TPlugInCall& call, const TProgressSink& progress);

} // namespace tq::cli
