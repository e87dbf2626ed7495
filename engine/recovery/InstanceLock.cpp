/*
 * Marks a running editor with a lock file in a temp folder that it holds an exclusive flock on,
 * and lets other editors probe such files. A probe opens the file, tries a non-blocking exclusive
 * flock and closes it at once. A busy lock means the owner is alive, and a free one means the
 * owner is gone. The free functions only probe or delete; only the constructor keeps a lock.
 */
#include "engine/recovery/InstanceLock.h"

#include "engine/diagnostics/EventLog.h"
#include "engine/shell/Errors.h"
#include "engine/shell/Stamps.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tq {
namespace {

constexpr const char* kLockPrefix = "Instance";
constexpr const char* kLockExtension = ".lock";

// Opens the file and tries to take its lock; -1 when it cannot be opened, else whether
// the lock was taken (1) or is held by a running editor (0).
int TryLock(const std::filesystem::path& file) {
    // A file removed since the folder was listed gives -1 here.
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // Closing right after releases a lock just taken, so a probe never keeps a gone editor's file
    // locked.
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return taken ? 1 : 0;
}

} // namespace

bool IsLockFileName(const std::string& fileName) {
    // Example: "Instance7.lock" passes, while ".lock" and "Instance7.txt" do not.
    const std::string extension = kLockExtension;
    return fileName.rfind(kLockPrefix, 0) == 0 && fileName.size() > extension.size() &&
           fileName.compare(fileName.size() - extension.size(), extension.size(), extension) == 0;
}

TInstanceLock::TInstanceLock(const std::filesystem::path& folder) : folder_(folder) {
    for (;;) {
        name_ = UniqueStampName(kLockPrefix, kLockExtension, folder_);
        // With O_EXCL, a name already on disk fails with EEXIST, and the loop asks for a fresh
        // stamped name.
        fd_ = ::open((folder_ / name_).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_ >= 0)
            break;
        if (errno != EEXIST)
            throw TError(TErrorKind::Io, "Can not create " + (folder_ / name_).string() + ": " + SystemText(errno));
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved first because close may overwrite it.
        const int error = errno;
        ::close(fd_);
        throw TError(TErrorKind::Io, "Can not lock " + (folder_ / name_).string() + ": " + SystemText(error));
    }
}

TInstanceLock::~TInstanceLock() {
    std::error_code ignored;
    // The file is removed while still locked, so no other editor can find it unlocked and take
    // this editor for gone.
    std::filesystem::remove(folder_ / name_, ignored);
    ::close(fd_);
}

bool OwnerAlive(const std::filesystem::path& folder, const std::string& ownerName) {
    // A name that is not a lock file counts as an owner that is gone.
    if (!IsLockFileName(ownerName))
        return false;
    return TryLock(folder / ownerName) == 0;
}

bool OtherInstanceAlive(const std::filesystem::path& folder, const std::string& self) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // Self is skipped because a second open of its own file conflicts with its own flock and
        // would look like another editor.
        if (name != self && IsLockFileName(name) && TryLock(entry.path()) == 0)
            return true;
    }
    return false;
}

void DeleteStaleLocks(const std::filesystem::path& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // Only files whose lock could be taken are deleted; a file that cannot be opened is left.
        if (IsLockFileName(name) && TryLock(entry.path()) == 1) {
            std::error_code ignored;
            if (std::filesystem::remove(entry.path(), ignored))
                AddLine("Deleting file: " + entry.path().string());
        }
    }
}

} // namespace tq
