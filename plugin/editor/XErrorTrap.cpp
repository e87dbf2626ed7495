/*
 * Swallows X errors on registered connections and forwards all others to the handler that was
 * installed before, with one mutex guarding the list.
 */
#include "plugin/editor/XErrorTrap.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace fathomix {
namespace {

// Xlib keeps one error handler per process, so the trap is process-wide as well.
struct TTrap {
    std::mutex Lock;
    std::vector<Display*> Ours;
    XErrorHandler Previous = nullptr;
};

TTrap& Trap() {
    static TTrap trap;
    return trap;
}

int HandleError(Display* display, XErrorEvent* error) {
    XErrorHandler previous = nullptr;
    {
        std::lock_guard lock(Trap().Lock);
        // Errors on a registered connection are dropped; returning 0 keeps Xlib from ending the
        // process.
        if (std::ranges::find(Trap().Ours, display) != Trap().Ours.end())
            return 0;
        previous = Trap().Previous;
    }
    // Called after the lock is released, so a previous handler that calls back into the trap
    // cannot deadlock on it.
    return previous ? previous(display, error) : 0;
}

} // namespace

void TrapErrorsOf(Display* display) {
    std::lock_guard lock(Trap().Lock);
    Trap().Ours.push_back(display);
    const XErrorHandler previous = XSetErrorHandler(HandleError);
    // Installing again returns HandleError itself; keeping that as Previous would make HandleError
    // call itself without end.
    if (previous != HandleError)
        Trap().Previous = previous;
}

void ForgetErrorsOf(Display* display) {
    std::lock_guard lock(Trap().Lock);
    std::erase(Trap().Ours, display);
}

} // namespace fathomix
