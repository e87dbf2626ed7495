#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace tq {

// Whether a file in the temp folder is one this program makes: stores, takes and undo
// files ("File…", "Rec…" ending ".wfc"), "Clipboard.wfc" and the speech file "TTS.wav".
bool IsOwnTempFile(const std::string& fileName);

// At shutdown: deletes only this program's own files in the temp folder, never
// sub-folders or other files, because the user may name any folder as the temp folder.
// Each deletion is logged. Returns how many files were deleted.
int DeleteOwnTempFiles(const std::filesystem::path& folder);
// The same, leaving the files for which keep says true.
int DeleteOwnTempFiles(const std::filesystem::path& folder, const std::function<bool(const std::string&)>& keep);

} // namespace tq
