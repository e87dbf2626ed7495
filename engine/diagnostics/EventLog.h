#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tq {

// The event log: plain lines from every subsystem (codec types, saved files, deleted
// temporary files, plug-ins found, underruns). Its window only renders these lines.
class TEventLog {
public:
    using TListener = std::function<void(const std::string&)>;

    void AddLine(const std::string& text);
    void Clear();
    std::vector<std::string> Lines() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // Called for every line added; the log window shows them as they come.
    void SetListener(TListener listener);

private:
    mutable std::mutex mutex_;
    bool enabled_ = false;
    std::vector<std::string> lines_;
    TListener listener_;
};

TEventLog& EventLog();

// Shorthand used everywhere a subsystem reports an event.
inline void AddLine(const std::string& text) { EventLog().AddLine(text); }

} // namespace tq
