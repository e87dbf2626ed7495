#pragma once

#include "vst2/FileSelect.h"

#include <string>
#include <vector>

namespace tq {

// What a plug-in's file-selector request asks the host's file dialog for.
struct TFileSelectorRequest {
    enum TKind { Load, Save, LoadMany, Folder } Kind = Load;
    std::string Title;
    std::string InitialPath;
    // One filter per file type: name + " (*." + extension + ")|*." + extension.
    std::vector<std::string> Filters;
};

TFileSelectorRequest ReadFileSelector(const vst2::TFileSelect& record);

// Stores the paths chosen into the record: the first into the plug-in's buffer (cut to
// its size) or one the host allocates; every one for a multiple load. Nothing chosen
// leaves no path. Returns the answer for the request: 1 when a path was stored.
vst2::TIntPtr StoreChosenFiles(vst2::TFileSelect& record, const std::vector<std::string>& paths);
// The close request: frees what StoreChosenFiles allocated.
void ReleaseChosenFiles(vst2::TFileSelect& record);

} // namespace tq
