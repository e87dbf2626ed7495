#pragma once

// Running a shell command from the tests and taking what it prints.

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace tq::test {

struct TRunResult {
    int Status = -1; // the exit code; -1 when the command did not exit normally
    std::string Output;
};

// Runs command through the shell and collects its standard output.
inline TRunResult RunShell(const std::string& command) {
    TRunResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.Output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

} // namespace tq::test
