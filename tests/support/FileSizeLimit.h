#pragma once

#include <csignal>
#include <sys/resource.h>

namespace tq::test {

// From here on no file of this process may grow past limit bytes: writes beyond it fail
// as on a full disk. Only ever called in a forked child.
inline void LimitFileSize(rlim_t limit) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit rl{limit, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &rl);
}

// While it lives, no file may grow past a limit, and a write past it fails with "File too
// large" (the signal that would end the process is ignored, as the programs do).
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, handler_);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*handler_)(int) = nullptr;
};

} // namespace tq::test
