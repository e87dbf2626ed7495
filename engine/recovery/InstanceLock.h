#pragma once

#include <filesystem>
#include <string>

namespace tq {

// A running editor's presence in a temp folder: a lock file it holds an exclusive flock on
// while it runs. The kernel drops the lock when the process ends however it ends, so a
// journal whose owner's lock can be taken belongs to an editor that is gone.
class TInstanceLock {
public:
    // Creates "Instance<stamp>.lock" in folder and locks it; raises TError (I/O) when the
    // folder takes no file.
    explicit TInstanceLock(const std::filesystem::path& folder);
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    const std::filesystem::path& Folder() const { return folder_; }
    // The lock file's name, as journals name their owner.
    const std::string& Name() const { return name_; }

private:
    std::filesystem::path folder_;
    std::string name_;
    int fd_ = -1;
};

// Whether the editor that holds (or held) the lock file ownerName in folder still runs.
// A missing lock file counts as gone.
bool OwnerAlive(const std::filesystem::path& folder, const std::string& ownerName);
// Whether an editor other than self holds a lock file in folder.
bool OtherInstanceAlive(const std::filesystem::path& folder, const std::string& self);
// Deletes the lock files of editors that are gone.
void DeleteStaleLocks(const std::filesystem::path& folder);
bool IsLockFileName(const std::string& fileName);

} // namespace tq
