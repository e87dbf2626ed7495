#include "engine/shell/JobFolder.h"

#include "engine/diagnostics/EventLog.h"
#include "engine/shell/Errors.h"
#include "engine/shell/TempFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace tq {
namespace {

constexpr const char* kJobPrefix = "Job-";
constexpr const char* kLockName = "Lock";
constexpr const char* kNotePrefix = "Partial-";

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The lock file opened and locked, or -1 when it is missing or another process holds it.
int LockExclusive(const std::filesystem::path& file, int createFlags) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | createFlags, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void RemoveLogged(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::remove(file, ec))
        AddLine("Deleting file: " + file.string());
    else
        AddLine("CAN NOT Delete file: " + file.string());
}

// A note is a symbolic link to the partial file. Only a hidden regular file is removed
// through it: that is all a pending file can be.
void RemoveNotedPartial(const std::filesystem::path& note) {
    std::error_code ec;
    const auto partial = std::filesystem::read_symlink(note, ec);
    if (!ec && StartsWith(partial.filename().string(), ".") &&
        std::filesystem::is_regular_file(std::filesystem::symlink_status(partial, ec)))
        RemoveLogged(partial);
    std::filesystem::remove(note, ec);
}

// Removes what a job keeps in its folder (notes with their partial files, stores, the
// lock) and then the folder, which stays when anything else was put in it.
void EmptyJobFolder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> entries;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        entries.push_back(entry.path());
    for (const auto& entry : entries) {
        const std::string name = entry.filename().string();
        if (StartsWith(name, kNotePrefix))
            RemoveNotedPartial(entry);
        else if (IsOwnTempFile(name))
            RemoveLogged(entry);
        else if (name == kLockName)
            std::filesystem::remove(entry, ec);
    }
    ::rmdir(folder.c_str());
}

[[noreturn]] void RaiseCreateError(const std::filesystem::path& folder, int error) {
    throw TError(TErrorKind::Io, FormatMessage("Cannot create folder \"%s\". %s", {folder.string(), SystemText(error)}));
}

} // namespace

// The folder is made and locked under a hidden name and only then renamed to a job
// folder's name, so that no other job ever sees it unlocked.
TJobFolder::TJobFolder(const std::filesystem::path& tempFolder) {
    std::string staging = (tempFolder / ("." + std::string(kJobPrefix) + "XXXXXX")).string();
    if (!::mkdtemp(staging.data()))
        RaiseCreateError(tempFolder / (std::string(kJobPrefix) + "XXXXXX"), errno);
    const std::filesystem::path stagingPath = staging;
    path_ = tempFolder / stagingPath.filename().string().substr(1);
    lock_ = LockExclusive(stagingPath / kLockName, O_CREAT | O_EXCL);
    if (lock_ < 0 || ::rename(stagingPath.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        if (lock_ >= 0)
            ::close(lock_);
        std::error_code ec;
        std::filesystem::remove_all(stagingPath, ec);
        RaiseCreateError(path_, error);
    }
}

TJobFolder::~TJobFolder() {
    EmptyJobFolder(path_);
    ::close(lock_);
}

void TJobFolder::RecordPartial(const std::filesystem::path& file) {
    std::error_code ec;
    const auto target = std::filesystem::absolute(file, ec);
    const auto note = path_ / (kNotePrefix + std::to_string(++recordsMade_));
    std::filesystem::create_symlink(ec ? file : target, note, ec);
    if (ec) {
        // The save goes on; only a kill would now leave this partial file behind.
        AddLine("CAN NOT note partial file: " + file.string() + " (" + ec.message() + ")");
        return;
    }
    records_[file] = note;
}

void TJobFolder::ForgetPartial(const std::filesystem::path& file) {
    const auto found = records_.find(file);
    if (found == records_.end())
        return;
    std::error_code ec;
    std::filesystem::remove(found->second, ec);
    records_.erase(found);
}

int RemoveAbandonedJobs(const std::filesystem::path& tempFolder) {
    int removed = 0;
    std::vector<std::filesystem::path> folders;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(tempFolder, ec)) {
        std::error_code typeError;
        if (StartsWith(entry.path().filename().string(), kJobPrefix) && entry.is_directory(typeError) &&
            !entry.is_symlink(typeError))
            folders.push_back(entry.path());
    }
    for (const auto& folder : folders) {
        const int lock = LockExclusive(folder / kLockName, 0);
        if (lock < 0)
            continue;
        AddLine("Removing what an ended job left: " + folder.string());
        EmptyJobFolder(folder);
        ::close(lock);
        ++removed;
    }
    return removed;
}

} // namespace tq
