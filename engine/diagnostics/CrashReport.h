#pragma once

#include "engine/diagnostics/ErrorReport.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tq {

// What a fatal signal leaves behind: a file in the settings folder with the raise
// address, the raw stack, the module layout and the tail of the trace, written by an
// async-signal-safe handler and read back (and named) at the next start.
inline constexpr const char* kCrashFileName = "Crash.report";

// Installs the handler for SIGSEGV, SIGABRT, SIGBUS, SIGFPE and SIGILL. The report goes
// to folder/kCrashFileName; traceFile's last bytes go with it. The handler then lets the
// signal end the process as it would have.
void InstallCrashHandler(const std::filesystem::path& folder, const std::filesystem::path& traceFile);

struct TCrashReport {
    TCapturedError Error;
    std::vector<std::string> TraceLines; // oldest first
};

// The report a crashed run left in folder; nothing when there is none or it is not one.
std::optional<TCrashReport> ReadCrashReport(const std::filesystem::path& folder);
void RemoveCrashReport(const std::filesystem::path& folder);

} // namespace tq
