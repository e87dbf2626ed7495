/*
 * Turns a plug-in's file-selector record into a TFileSelectorRequest for the host's dialog, writes
 * the chosen paths back and frees them on the close request. StoreChosenFiles marks in Reserved
 * what the host allocated, so ReleaseChosenFiles deletes only those allocations and never a buffer
 * the plug-in supplied. The two are meant to be called in that order on the same record.
 */
#include "engine/vsthost/FileSelector.h"

#include <algorithm>
#include <cstring>

namespace tq {
namespace {

// Texts of the record that may lack their terminating zero.
std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// Allocated with new[] and including the zero, so ReleaseChosenFiles must free it with delete[].
char* CopyOf(const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The host's allocations are marked in Reserved, so the close request frees only them.
constexpr vst2::TIntPtr kHostAllocatedPath = 1;
constexpr vst2::TIntPtr kHostAllocatedList = 2;

} // namespace

TFileSelectorRequest ReadFileSelector(const vst2::TFileSelect& record) {
    TFileSelectorRequest request;
    switch (record.Command) {
    case vst2::kFileSave:
        request.Kind = TFileSelectorRequest::Save;
        break;
    case vst2::kMultipleFilesLoad:
        request.Kind = TFileSelectorRequest::LoadMany;
        break;
    case vst2::kDirectorySelect:
        request.Kind = TFileSelectorRequest::Folder;
        break;
    default:
        // Any other command is treated as a single load.
        request.Kind = TFileSelectorRequest::Load;
    }
    request.Title = Field(record.Title, sizeof record.Title);
    if (record.InitialPath)
        request.InitialPath = record.InitialPath;
    // A null FileTypes gives no filters, even when NumFileTypes is positive.
    for (int32_t i = 0; record.FileTypes && i < record.NumFileTypes; ++i) {
        const vst2::TFileType& type = record.FileTypes[i];
        std::string extension = Field(type.UnixType, sizeof type.UnixType);
        // The Unix extension is preferred, and the DOS one is used when it is empty. For example,
        // name "Preset" and extension "fxp" give "Preset (*.fxp)|*.fxp".
        if (extension.empty())
            extension = Field(type.DosType, sizeof type.DosType);
        const std::string name = Field(type.Name, sizeof type.Name);
        request.Filters.push_back(name + " (*." + extension + ")|*." + extension);
    }
    return request;
}

vst2::TIntPtr StoreChosenFiles(vst2::TFileSelect& record, const std::vector<std::string>& paths) {
    // Cleared first, so a call without paths reports none.
    record.NumReturnPaths = 0;
    if (paths.empty())
        return 0;
    if (record.Command == vst2::kMultipleFilesLoad) {
        record.ReturnMultiplePaths = new char*[paths.size()];
        for (size_t i = 0; i < paths.size(); ++i)
            record.ReturnMultiplePaths[i] = CopyOf(paths[i]);
        record.NumReturnPaths = static_cast<int32_t>(paths.size());
        record.Reserved = kHostAllocatedList;
        return 1;
    }
    if (record.ReturnPath && record.SizeReturnPath > 0) {
        // Cut to fit the buffer: with SizeReturnPath 8, a 12-character path keeps 7 characters
        // plus the zero.
        const size_t length = std::min(paths.front().size(), static_cast<size_t>(record.SizeReturnPath) - 1);
        std::memcpy(record.ReturnPath, paths.front().data(), length);
        record.ReturnPath[length] = '\0';
    } else {
        // With no buffer from the plug-in, the host allocates one and records its size, zero
        // included.
        record.ReturnPath = CopyOf(paths.front());
        record.SizeReturnPath = static_cast<int32_t>(paths.front().size() + 1);
        record.Reserved = kHostAllocatedPath;
    }
    record.NumReturnPaths = 1;
    return 1;
}

void ReleaseChosenFiles(vst2::TFileSelect& record) {
    if (record.Reserved == kHostAllocatedPath) {
        delete[] record.ReturnPath;
        record.ReturnPath = nullptr;
    } else if (record.Reserved == kHostAllocatedList) {
        for (int32_t i = 0; i < record.NumReturnPaths; ++i)
            delete[] record.ReturnMultiplePaths[i];
        delete[] record.ReturnMultiplePaths;
        record.ReturnMultiplePaths = nullptr;
    }
    // Reset in every case, so a second close request frees nothing.
    record.NumReturnPaths = 0;
    record.Reserved = 0;
}

} // namespace tq
