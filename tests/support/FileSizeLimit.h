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

} // namespace tq::test
