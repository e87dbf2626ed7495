#pragma once

// Benchmark work run in a child process, so that each run has its own peak memory.

#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tq::bench {

template <class T> struct TChildRun {
    T Value{};
    long PeakKiB = 0;
    bool Ok = false; // the child sent its value and exited with 0
};

// Runs work in a child; its value comes back through a pipe, the peak memory from wait4.
template <class T> TChildRun<T> InChild(const std::function<T()>& work) {
    TChildRun<T> run;
    int fds[2];
    if (::pipe(fds) != 0)
        return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const T value = work();
        _exit(::write(fds[1], &value, sizeof value) == static_cast<ssize_t>(sizeof value) ? 0 : 1);
    }
    ::close(fds[1]);
    const bool received = ::read(fds[0], &run.Value, sizeof run.Value) == static_cast<ssize_t>(sizeof run.Value);
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.PeakKiB = usage.ru_maxrss;
    run.Ok = received && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

} // namespace tq::bench
