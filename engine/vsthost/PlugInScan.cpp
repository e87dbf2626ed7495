/*
 * Scans VST libraries by running a helper program in child processes and joining their output into
 * one record per library, reusing cached records when a library's size and modification time are
 * unchanged. ScanPlugIns stamps each library and splits the libraries into cached and pending
 * ones. It hands the pending ones to ScanInChildren, which runs batches through RunChild and reads
 * each child over a pipe in Collect, then puts the fresh records back in input order. It logs each
 * result and rewrites the cache unless the scan was cancelled. The cancel flag in the options is
 * read both by the batch loop and by the pipe reader, and FillPlugInList later turns the usable
 * records into host items.
 */
#include "engine/vsthost/PlugInScan.h"

#include "engine/diagnostics/EventLog.h"
#include "engine/vsthost/ScanChild.h"
#include "engine/vsthost/VstHost.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tq {
namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

// Libraries handed to one child at a time: keeps its command line short.
constexpr size_t kLibrariesPerChild = 64;
// How often a waiting scan looks whether it was cancelled.
constexpr std::chrono::milliseconds kCancelCheck{100};

// What one child run left behind: its raw output, whether it was killed for silence, the waitpid
// status and whether fork succeeded; Status stays 0 when no child ran.
struct TChildRun {
    std::string Output;
    bool TimedOut = false;
    int Status = 0;
    bool Started = false;
};

// Returns false when the size cannot be read, leaving Size at file_size's error value; an
// unreadable modification time becomes 0 but still counts as stamped.
bool Stamp(TVstScanRecord& record) {
    std::error_code ec;
    record.Size = fs::file_size(record.Path, ec);
    if (ec)
        return false;
    const auto modified = fs::last_write_time(record.Path, ec);
    record.ModifiedNs = ec ? 0 : std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count();
    return true;
}

// In the forked child only calls that are safe between fork and exec.
[[noreturn]] void ExecChild(int pipeOut, const std::vector<char*>& argv) {
    // Standard input and output go to /dev/null, so whatever a plug-in prints reaches nothing;
    // only the pipe on kScanChildFd carries records. If the open fails, the inherited descriptors
    // stay.
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
    }
    // The pipe was made close-on-exec: if it already sits on kScanChildFd the flag is cleared,
    // otherwise the copy dup2 makes does not carry the flag, so the write end survives execv
    // either way.
    if (pipeOut == kScanChildFd)
        ::fcntl(pipeOut, F_SETFD, 0);
    else
        ::dup2(pipeOut, kScanChildFd);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// Reads what the child says until it ends; a child silent for longer than the timeout
// is killed.
bool IsCancelled(const TPlugInScanOptions& options) { return options.Cancelled && options.Cancelled->load(); }

// The deadline restarts after every chunk read, so Timeout limits silence, not the whole run: with
// 10000 ms, a child that writes at 9 s gets until 19 s.
void Collect(int pipeIn, pid_t pid, const TPlugInScanOptions& options, TChildRun& run) {
    auto deadline = TClock::now() + options.Timeout;
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
        // A cancelled run is killed with TimedOut false, so EndText reports it by its signal
        // instead.
        if (left.count() <= 0 || IsCancelled(options)) {
            ::kill(pid, SIGKILL);
            run.TimedOut = left.count() <= 0;
            break;
        }
        pollfd waiting{pipeIn, POLLIN, 0};
        // Poll waits at most 100 ms, so cancellation is noticed within that time even while the
        // child is silent.
        const int ready = ::poll(&waiting, 1, static_cast<int>(std::min(left, kCancelCheck).count()));
        if (ready < 0 && errno == EINTR)
            continue;
        // Nothing arrived in this slice; the loop goes back to check the deadline and the cancel
        // flag.
        if (ready == 0)
            continue;
        const ssize_t got = ::read(pipeIn, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // A read of 0 means every write end is closed, normally because the child ended.
        if (got <= 0)
            break;
        run.Output.append(buffer, static_cast<size_t>(got));
        deadline = TClock::now() + options.Timeout;
    }
    // Reaps the child, retrying on interruption, so Status tells how it ended.
    while (::waitpid(pid, &run.Status, 0) < 0 && errno == EINTR) {
    }
}

// Runs one child over the given libraries and returns its output; Started stays false when the
// pipe or fork fails.
TChildRun RunChild(const fs::path& helper, const std::vector<fs::path>& libraries,
                   const TPlugInScanOptions& options) {
    TChildRun run;
    std::vector<std::string> words = {helper.string(), kScanChildArgument};
    for (const fs::path& library : libraries)
        words.push_back(library.string());
    // The argv pointers point into words, which must outlive the fork and exec below.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return run;
    const pid_t pid = ::fork();
    if (pid == 0)
        ExecChild(pipeEnds[1], argv);
    ::close(pipeEnds[1]);
    if (pid > 0) {
        run.Started = true;
        Collect(pipeEnds[0], pid, options, run);
    }
    ::close(pipeEnds[0]);
    return run;
}

// Reasons are checked in order: timeout, signal, non-zero exit; a child that exited 0 without
// finishing gets the last text.
std::string EndText(const TChildRun& run, std::chrono::milliseconds timeout) {
    if (run.TimedOut)
        return "no answer within " + std::to_string(timeout.count()) + " ms";
    if (WIFSIGNALED(run.Status))
        return std::string("ended by signal ") + std::to_string(WTERMSIG(run.Status)) + " (" +
               ::strsignal(WTERMSIG(run.Status)) + ")";
    if (WIFEXITED(run.Status) && WEXITSTATUS(run.Status) != 0)
        return "ended with exit code " + std::to_string(WEXITSTATUS(run.Status));
    return "the scan ended inside this library";
}

// Runs children until every library has its record: a child that dies inside a library
// leaves that one's record unusable, and the next child starts after it.
std::vector<TVstScanRecord> ScanInChildren(const fs::path& helper, std::vector<fs::path> pending,
                                           const TPlugInScanOptions& options) {
    const std::chrono::milliseconds timeout = options.Timeout;
    std::vector<TVstScanRecord> found;
    while (!pending.empty() && !IsCancelled(options)) {
        // At most 64 libraries per child: 150 pending ones run as 64, 64 and 22 when every child
        // finishes.
        const std::vector<fs::path> batch(pending.begin(),
                                          pending.begin() + static_cast<ptrdiff_t>(std::min(pending.size(), kLibrariesPerChild)));
        const TChildRun run = RunChild(helper, batch, options);
        std::istringstream output(run.Output);
        std::vector<TVstScanRecord> records = ReadScanRecords(output);
        // The remaining pending libraries all get this error, including those beyond the current
        // batch, and the loop stops.
        if (records.empty()) {
            // Not even the first library began: the helper itself cannot run.
            for (const fs::path& library : pending) {
                TVstScanRecord failed;
                failed.Path = library;
                failed.Error = run.Started ? "the scan helper " + helper.string() + " " + EndText(run, timeout)
                                           : "the scan helper could not be started";
                found.push_back(std::move(failed));
            }
            break;
        }
        // Output not ending in END marks a child that stopped partway; its last record is the
        // library it was in.
        if (!run.Output.ends_with("END\n"))
            records.back().Error = EndText(run, timeout);
        // Records are taken to match the front of the batch in order: a child dying in the 10th of
        // 64 leaves 10 records, so 10 are erased and the next child starts with the 11th.
        pending.erase(pending.begin(), pending.begin() + static_cast<ptrdiff_t>(records.size()));
        for (TVstScanRecord& record : records)
            found.push_back(std::move(record));
    }
    return found;
}

// An empty path gives an empty map; a path listed twice keeps its later record.
std::map<fs::path, TVstScanRecord> ReadCache(const fs::path& file) {
    std::map<fs::path, TVstScanRecord> cache;
    if (file.empty())
        return cache;
    std::ifstream in(file);
    for (TVstScanRecord& record : ReadScanRecords(in))
        cache[record.Path] = std::move(record);
    return cache;
}

// Written beside and renamed over, so a crash never leaves half a cache.
void WriteCache(const fs::path& file, const std::vector<TVstScanRecord>& records) {
    if (file.empty())
        return;
    std::error_code ec;
    // Errors here are ignored; a folder that could not be made shows up as a failed write below.
    fs::create_directories(file.parent_path(), ec);
    const fs::path temporary = file.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const TVstScanRecord& record : records)
            WriteScanRecord(out, record);
        out.flush();
        // The stream state is checked after flush, so a failed write is caught before the rename
        // replaces the old cache.
        if (!out) {
            AddLine("The plug-in scan cache " + file.string() + " could not be written");
            fs::remove(temporary, ec);
            return;
        }
    }
    fs::rename(temporary, file, ec);
}

// With an empty result, execv of an empty path fails in the child, which exits with 127; every
// pending library then gets the helper text with "ended with exit code 127".
fs::path RunningProgram() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self;
}

} // namespace

std::vector<TVstScanRecord> ScanPlugIns(const std::vector<fs::path>& libraries, const TPlugInScanOptions& options) {
    const std::map<fs::path, TVstScanRecord> cache = ReadCache(options.CacheFile);
    // One record per input library in input order; the later loop only fills these slots.
    std::vector<TVstScanRecord> records(libraries.size());
    std::vector<fs::path> pending;
    for (size_t i = 0; i < libraries.size(); ++i) {
        records[i].Path = libraries[i];
        Stamp(records[i]);
        const auto known = cache.find(libraries[i]);
        // A cached record is used only when both size and modification time equal the current
        // stamp.
        if (known != cache.end() && known->second.Size == records[i].Size &&
            known->second.ModifiedNs == records[i].ModifiedNs)
            records[i] = known->second;
        else
            pending.push_back(libraries[i]);
    }
    const fs::path helper = options.Helper.empty() ? RunningProgram() : options.Helper;
    std::map<fs::path, TVstScanRecord> scanned;
    for (TVstScanRecord& record : ScanInChildren(helper, pending, options))
        scanned[record.Path] = std::move(record);
    for (TVstScanRecord& record : records) {
        const auto fresh = scanned.find(record.Path);
        if (fresh == scanned.end())
            continue;
        // The parent's stamp replaces the child's, so the cache stores the values compared on the
        // next run.
        const uintmax_t size = record.Size;
        const int64_t modified = record.ModifiedNs;
        record = std::move(fresh->second);
        record.Size = size;
        record.ModifiedNs = modified;
        AddLine("VST plug-in " + record.Path.string() + (record.Usable ? " found" : " skipped: " + record.Error));
    }
    // A cancelled scan leaves the old cache file as it was.
    if (!IsCancelled(options))
        WriteCache(options.CacheFile, records);
    return OneRecordPerPlugIn(records);
}

std::vector<TVstScanRecord> ScanPlugInFolders(const fs::path& plugInDir, const TPlugInScanOptions& options) {
    return ScanPlugIns(ListPlugInLibraries(PlugInFolders(plugInDir)), options);
}

fs::path PlugInScanCache(const TFolders& folders) { return folders.SettingsFolder / "VstPlugins.cache"; }

// Clearing the list destroys the earlier items, which unloads them, before the new ones are added.
size_t FillPlugInList(TVstHost& host, const std::vector<TVstScanRecord>& records) {
    host.VstPlugIns().clear();
    for (const TVstScanRecord& record : records) {
        if (!record.Usable)
            continue;
        TVstPlugIn& item = host.AddPlugIn();
        item.DLLFileName = record.Path;
        item.ShellPlugInId = record.ShellPlugInId;
        item.DisplayName = MenuCaption(record);
    }
    return host.VstPlugIns().size();
}

} // namespace tq
