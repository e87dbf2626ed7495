/*
 * Records a fatal signal in a crash file and reads that file back on a later start.
 * InstallCrashHandler must run first: it fixes the paths in static buffers, loads the unwinder,
 * sets up an alternate stack and installs OnFatalSignal, which writes only through raw open and
 * write calls. The file is a line format: the magic line, a signal line, a pc line and frame
 * lines, then a "maps" section and a trace section. ReadCrashReport parses those lines into a
 * TCrashReport, and RemoveCrashReport deletes the file.
 */
#include "engine/diagnostics/CrashReport.h"

#include "engine/diagnostics/Trace.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tq {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// At most 64 return addresses are taken from the stack.
constexpr int kDepth = 64;
// Only the last 4096 bytes of the trace file are copied.
constexpr off_t kTraceBytes = 4096;
// The first line; ReadCrashReport refuses any file that does not start with it.
constexpr const char* kMagic = "TQCRASH 1\n";

// Everything the handler uses is prepared before any signal can come.
char crashPath[PATH_MAX];
char tracePath[PATH_MAX];
// 64 KiB for the handler to run on when the stack itself has overflowed.
alignas(16) char alternateStack[64 * 1024];

void Put(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        // Partial writes are resumed; an error or a zero-byte write ends the output without
        // notice.
        const ssize_t done = ::write(fd, text, left);
        if (done <= 0)
            return;
        text += done;
        left -= static_cast<size_t>(done);
    }
}

void PutHex(int fd, const char* label, uintptr_t value) {
    // The longest line is "frame " (6) + "0x" + 16 digits on a 64-bit build + newline + NUL, 26
    // bytes.
    char line[48];
    size_t at = 0;
    while (label[at] != '\0') {
        line[at] = label[at];
        ++at;
    }
    line[at++] = '0';
    line[at++] = 'x';
    // Every nibble is printed, so 0x11 comes out as 0x0000000000000011 on a 64-bit build.
    for (int shift = static_cast<int>(sizeof value * 8) - 4; shift >= 0; shift -= 4)
        line[at++] = "0123456789abcdef"[(value >> shift) & 0xF];
    line[at++] = '\n';
    line[at] = '\0';
    Put(fd, line);
}

void CopyRest(int fd, int in) {
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(in, buffer, sizeof buffer)) > 0)
        if (::write(fd, buffer, static_cast<size_t>(got)) != got)
            break;
}

void CopyMaps(int fd) {
    // The header is written even when the maps cannot be opened, leaving the section empty.
    Put(fd, "maps\n");
    const int in = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return;
    CopyRest(fd, in);
    ::close(in);
}

// The trace's last bytes; "trace cut" says the first line copied may be only its end.
void CopyTraceTail(int fd) {
    const int in = ::open(tracePath, O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        // Without a readable trace the section is still opened, empty and not cut.
        Put(fd, "trace\n");
        return;
    }
    const off_t size = ::lseek(in, 0, SEEK_END);
    const bool cut = size > kTraceBytes;
    ::lseek(in, cut ? size - kTraceBytes : 0, SEEK_SET);
    Put(fd, cut ? "trace cut\n" : "trace\n");
    CopyRest(fd, in);
    ::close(in);
}

void OnFatalSignal(int signal, siginfo_t*, void* context) {
    // errno is put back before raising so the interrupted code sees it unchanged.
    const int saved = errno;
    // Truncated, so only the latest crash is kept, with permissions for the owning user only.
    const int fd = ::open(crashPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        // REG_RIP is the x86-64 instruction pointer at the fault.
        const auto pc = static_cast<uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
        Put(fd, kMagic);
        PutHex(fd, "signal ", static_cast<uintptr_t>(signal));
        PutHex(fd, "pc ", pc);
        std::array<void*, kDepth> frames{};
        const int count = backtrace(frames.data(), kDepth);
        // The frames up to the faulting one are this handler's and the signal return's.
        int first = 0;
        while (first < count && reinterpret_cast<uintptr_t>(frames[static_cast<size_t>(first)]) != pc)
            ++first;
        // Skips every frame up to and including the one that matches pc; when pc is not among
        // them, the first two are skipped instead.
        for (int i = first < count ? first + 1 : 2; i < count; ++i)
            PutHex(fd, "frame ", reinterpret_cast<uintptr_t>(frames[static_cast<size_t>(i)]));
        CopyMaps(fd);
        CopyTraceTail(fd);
        ::fsync(fd);
        ::close(fd);
    }
    errno = saved;
    // The handler was reset on entry: the signal now ends the process as it would have.
    ::raise(signal);
}

void CopyPath(char* target, const std::filesystem::path& path) {
    // A path longer than PATH_MAX - 1 is cut short and still terminated.
    std::strncpy(target, path.c_str(), PATH_MAX - 1);
    target[PATH_MAX - 1] = '\0';
}

std::string SignalName(uintptr_t signal) {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "signal " + std::to_string(signal);
    }
}

// Base 16 also accepts the "0x" prefix that PutHex writes; bad text throws invalid_argument or
// out_of_range.
uintptr_t Hex(const std::string& text) { return static_cast<uintptr_t>(std::stoull(text, nullptr, 16)); }

} // namespace

void InstallCrashHandler(const std::filesystem::path& folder, const std::filesystem::path& traceFile) {
    CopyPath(crashPath, folder / kCrashFileName);
    CopyPath(tracePath, traceFile);
    // The first backtrace loads the unwinder, which a signal handler must not do.
    std::array<void*, 2> warm{};
    backtrace(warm.data(), static_cast<int>(warm.size()));
    // A stack overflow leaves no stack to run the handler on.
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    // SA_SIGINFO passes the context that holds the pc, SA_ONSTACK runs on the alternate stack, and
    // SA_RESETHAND makes the re-raise use the default action.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaction(signal, &action, nullptr);
}

std::optional<TCrashReport> ReadCrashReport(const std::filesystem::path& folder) {
    std::ifstream in(folder / kCrashFileName, std::ios::binary);
    std::string line;
    // A missing or empty file also fails here.
    if (!std::getline(in, line) || line + "\n" != kMagic)
        return std::nullopt;
    TCrashReport report;
    report.Error.OsException = true;
    std::string section;
    std::ostringstream maps;
    std::vector<std::string> trace;
    bool cut = false;
    try {
        while (std::getline(in, line)) {
            // A section header counts only in its place: "maps" only before any section and
            // "trace" only once, so either word met later is stored as an ordinary line.
            if (line == "maps" && section.empty()) {
                section = line;
            } else if ((line == "trace" || line == "trace cut") && section != "trace") {
                section = "trace";
                cut = line == "trace cut";
            } else if (section == "maps") {
                maps << line << '\n';
            } else if (section == "trace") {
                trace.push_back(line);
            } else if (line.rfind("signal ", 0) == 0) {
                report.Error.ClassName = SignalName(Hex(line.substr(7)));
            } else if (line.rfind("pc ", 0) == 0 || line.rfind("frame ", 0) == 0) {
                // The stack holds the pc first, then the frames in order.
                report.Error.Stack.push_back(Hex(line.substr(line.find(' ') + 1)));
            }
        }
    } catch (const std::logic_error&) {
        return std::nullopt; // a number that is none: not a report this program wrote
    }
    report.Error.Maps = maps.str();
    // The copied tail may begin inside a line; whole lines only, the last twenty.
    if (cut && !trace.empty())
        trace.erase(trace.begin());
    // For example, a cut tail of 35 lines drops its first and keeps the last kTailLines of the 34
    // left.
    const size_t keep = std::min<size_t>(trace.size(), TTrace::kTailLines);
    report.TraceLines.assign(trace.end() - static_cast<long>(keep), trace.end());
    return report;
}

void RemoveCrashReport(const std::filesystem::path& folder) {
    std::error_code error;
    // The error_code overload treats a missing file as no error and does not throw.
    std::filesystem::remove(folder / kCrashFileName, error);
}

} // namespace tq
