#pragma once

#include <filesystem>
#include <string>

namespace tq {

// Why a file named for opening cannot be read as an audio file, as the user is told:
// "File <name> not found", or "Cannot open file "<name>". <what it is, or the system's
// text>" for a folder, a pipe, a device or a file that may not be read; empty when it
// can be opened. Nothing is opened that could block (a pipe is never opened).
std::string InputFileProblem(const std::filesystem::path& fileName);

} // namespace tq
