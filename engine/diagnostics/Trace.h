#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace tq {

// The trace: routine entries written to "Tonequill.log" in the settings folder, one line
// each, flushed at once so the tail survives a crash. Texts are stored plainly.
class TTrace {
public:
    static constexpr const char* kFileName = "Tonequill.log";
    static constexpr int kTailLines = 20;

    ~TTrace();

    // Creates the trace file anew (earlier content is lost) and keeps it open.
    void Open(const std::filesystem::path& folder);
    void Close();
    const std::filesystem::path& Path() const { return path_; }

    // Tracing switches: "Config"/"logEvents" and "Config"/"StrictLogging".
    void SetSwitches(bool enabled, bool strict);
    bool Enabled() const { return enabled_; }
    bool Strict() const { return enabled_ && strict_; }

    // Writes one entry; failures are ignored and exception capture is off meanwhile.
    void Trace(const std::string& text);
    void WriteLine(const std::string& text);
    // The last lines of the file, newest first; empty lines once the file start is reached.
    std::vector<std::string> ShowTail();

private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    bool enabled_ = false;
    bool strict_ = false;
};

TTrace& Tracer();

// Routines call these first thing: the switch is checked here, not at every call site.
inline void Trace(const std::string& text) {
    if (Tracer().Enabled())
        Tracer().Trace(text);
}
inline void StrictTrace(const std::string& text) {
    if (Tracer().Strict())
        Tracer().Trace(text);
}

} // namespace tq
