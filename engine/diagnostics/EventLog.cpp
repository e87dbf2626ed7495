/*
 * A process-wide, mutex-guarded list of lines that takes lines only while enabled. AddLine stores
 * the line under the lock, then calls the listener outside it, so a listener may call back into
 * the log without deadlocking.
 */
#include "engine/diagnostics/EventLog.h"

namespace tq {

void TEventLog::AddLine(const std::string& text) {
    TListener listener;
    {
        std::lock_guard lock(mutex_);
        if (!enabled_)
            return;
        lines_.push_back(text);
        // Copied under the lock so that SetListener on another thread cannot replace it mid-call.
        listener = listener_;
    }
    if (listener)
        listener(text);
}

void TEventLog::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

std::vector<std::string> TEventLog::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

void TEventLog::SetListener(TListener listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

TEventLog& EventLog() {
    static TEventLog log;
    return log;
}

} // namespace tq
