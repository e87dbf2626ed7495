#pragma once

// Running tonequill-cli from the tests and looking at what it left behind.

#include "support/Shell.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tq::test {

using TResult = TRunResult;

// Runs the tool with its settings (and temp folder) under home; stderr joins stdout.
// before runs first in the same shell (a ulimit, say).
inline TResult RunCli(const std::filesystem::path& home, const std::string& arguments,
                      const std::string& before = "") {
    const std::string command =
        before + "XDG_CONFIG_HOME='" + home.string() + "' '" TQ_CLI_PATH "' " + arguments + " 2>&1";
    return RunShell(command);
}

inline std::string Q(const std::filesystem::path& path) { return Quoted(path); }

// Store files in the temp folder and in the jobs' folders inside it.
// A job may remove its folder while it is walked: what vanished counts as gone.
inline int StoreFiles(const std::filesystem::path& folder) {
    int count = 0;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
        count += it->path().extension() == ".wfc";
    return count;
}

// Hidden files: pending outputs.
inline int HiddenFiles(const std::filesystem::path& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().filename().string().rfind(".", 0) == 0;
    return count;
}

// Waits (up to ten seconds) until found says yes.
template <typename TFound> bool WaitFor(TFound found) {
    for (int wait = 0; wait < 10000; ++wait) {
        if (found())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

inline pid_t StartCli(const std::filesystem::path& home, const std::vector<std::string>& arguments) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(TQ_CLI_PATH)};
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(TQ_CLI_PATH, argv.data());
        ::_exit(127);
    }
    return child;
}

// The exit code, or -signal when a signal ended the process.
inline int WaitExit(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

} // namespace tq::test
