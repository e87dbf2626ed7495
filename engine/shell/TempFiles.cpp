/*
 * Picks out this program's own files in the temp folder by their names and deletes only those,
 * logging each deletion and each failure through AddLine. The one-argument DeleteOwnTempFiles
 * forwards to the other with a keep predicate that keeps nothing.
 */
#include "engine/shell/TempFiles.h"

#include "engine/diagnostics/EventLog.h"

namespace tq {
namespace {

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

bool IsOwnTempFile(const std::string& fileName) {
    if (fileName == "Clipboard.wfc" || fileName == "TTS.wav")
        return true;
    // Examples: "Rec12.wfc" matches, while "Notes.wfc" and "File1.wav" do not.
    return EndsWith(fileName, ".wfc") && (StartsWith(fileName, "File") || StartsWith(fileName, "Rec"));
}

int DeleteOwnTempFiles(const std::filesystem::path& folder) {
    return DeleteOwnTempFiles(folder, [](const std::string&) { return false; });
}

int DeleteOwnTempFiles(const std::filesystem::path& folder, const std::function<bool(const std::string&)>& keep) {
    int deleted = 0;
    std::error_code ec;
    // If the folder cannot be opened, ec is set and the loop runs zero times, so 0 is returned.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code typeError;
        // Symbolic links are skipped even when they point to a regular file; an entry whose type
        // cannot be read counts as not regular.
        if (!entry.is_regular_file(typeError) || entry.is_symlink(typeError) ||
            !IsOwnTempFile(entry.path().filename().string()) || keep(entry.path().filename().string()))
            continue;
        std::error_code removeError;
        // A failed removal is logged but not counted, and the loop goes on to the next entry.
        if (std::filesystem::remove(entry.path(), removeError)) {
            AddLine("Deleting file: " + entry.path().string());
            ++deleted;
        } else {
            AddLine("CAN NOT Delete file: " + entry.path().string());
        }
    }
    return deleted;
}

} // namespace tq
