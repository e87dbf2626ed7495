#pragma once

// Calls across the plug-in boundary run with every floating-point exception masked, so a
// fault in foreign code yields a non-number instead of a trap. The caller's environment
// (rounding, masks, flags) comes back when the guard ends.

#include <cfenv>

namespace vst2 {

class TMaskedFloatingPoint {
public:
    enum TStart { kClearFlags, kDefaultEnvironment };

    // kClearFlags keeps the rounding mode and clears the flags (the host side);
    // kDefaultEnvironment starts from the platform's default control word (the plug-in
    // side, whose arithmetic must not depend on the host's rounding mode).
    explicit TMaskedFloatingPoint(TStart start = kClearFlags) {
        if (start == kDefaultEnvironment) {
            std::fegetenv(&saved_);
            std::fesetenv(FE_DFL_ENV);
        } else {
            std::feholdexcept(&saved_);
        }
    }
    ~TMaskedFloatingPoint() { std::fesetenv(&saved_); }
    TMaskedFloatingPoint(const TMaskedFloatingPoint&) = delete;
    TMaskedFloatingPoint& operator=(const TMaskedFloatingPoint&) = delete;

private:
    std::fenv_t saved_;
};

} // namespace vst2
