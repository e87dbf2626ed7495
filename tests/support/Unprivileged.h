#pragma once

#include <unistd.h>

namespace tq::test {

// While it lives, root acts as the user nobody, so that permission checks behave as they
// do for anyone else; for an ordinary user it does nothing. Folders it must reach need
// to be open to others.
class TUnprivileged {
public:
    TUnprivileged() {
        if (::geteuid() != 0)
            return;
        dropped_ = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
    }
    ~TUnprivileged() {
        if (!dropped_)
            return;
        [[maybe_unused]] const int user = ::seteuid(0);
        [[maybe_unused]] const int group = ::setegid(0);
    }
    TUnprivileged(const TUnprivileged&) = delete;
    TUnprivileged& operator=(const TUnprivileged&) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    bool dropped_ = false;
};

} // namespace tq::test
