#pragma once

// A peer tool (sox, ffmpeg, dd, cp ...) started directly (no shell, so no shell start-up in its
// figure) and timed from spawn to exit, with its peak memory.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace tq::bench {

struct TToolRun {
    double Seconds = 0;
    double CpuSeconds = 0; // user and system time: what the load of other processes leaves alone
    long PeakKiB = 0;
};

inline double CpuSeconds(const rusage& usage) {
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Ends the benchmark when the tool cannot start or fails. A quiet tool's output goes to
// /dev/null, as a shell's redirection would send it.
inline TToolRun RunTool(const std::string& program, const std::vector<std::string>& arguments, bool quiet = false) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "could not start %s\n", program.c_str());
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed:", program.c_str());
        for (const auto& argument : arguments)
            std::fprintf(stderr, " %s", argument.c_str());
        std::fprintf(stderr, "\n");
        std::exit(1);
    }
    return {seconds, CpuSeconds(usage), usage.ru_maxrss};
}

inline TToolRun RunSox(const std::vector<std::string>& arguments) { return RunTool("sox", arguments); }

// dd's arguments to copy count bytes of from, from byte skip on, over the start of to,
// a file that already has their size (no allocation, as a splice overwrites its store).
inline std::vector<std::string> DdOverwrite(const std::string& from, const std::string& to, int64_t skip,
                                            int64_t count) {
    return {"if=" + from,
            "of=" + to,
            "bs=64K",
            "conv=notrunc",
            "iflag=skip_bytes,count_bytes",
            "skip=" + std::to_string(skip),
            "count=" + std::to_string(count),
            "status=none"};
}

// What starting a tool costs: the fastest of a few runs on a negligible input, subtracted
// from its figures so that they hold only its work.
template <class Run> double StartUpSeconds(Run&& emptyRun, int runs = 5) {
    double fastest = 1e30;
    for (int run = 0; run < runs; ++run)
        fastest = std::min(fastest, emptyRun().Seconds);
    return fastest;
}

} // namespace tq::bench
