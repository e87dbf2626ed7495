#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tq::cli {

// Exit codes of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitCancelled = 2;

struct TCommand {
    const char* Name;
    const char* Usage;
    int (*Run)(const std::vector<std::string>& args);
};

// Prints a message on stderr, a line of its own.
void PrintError(const std::string& message);
// A number of seconds, 0 or more; nothing when text is not one.
std::optional<double> ParseSeconds(const std::string& text);

// The explicit list of commands; a new command is one file and one row here.
const std::vector<TCommand>& Commands();

} // namespace tq::cli
