#pragma once

#include <filesystem>
#include <map>

namespace tq {

// A command-line job's own folder inside the temp folder: its stores go there, and it
// notes there the partial files it writes elsewhere. The job holds a lock on the folder
// for its life, so that a later job can tell the folder of a job that was killed (lock
// free) from one still at work, and remove what the dead one left behind.
class TJobFolder {
public:
    // Raises TError (I/O) when the folder cannot be made.
    explicit TJobFolder(const std::filesystem::path& tempFolder);
    // Removes the folder with the stores and partial files still noted in it.
    ~TJobFolder();
    TJobFolder(const TJobFolder&) = delete;
    TJobFolder& operator=(const TJobFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Notes a partial file (a hidden pending file beside its target) until it is
    // forgotten, that is until it has become the target or has been deleted.
    void RecordPartial(const std::filesystem::path& file);
    void ForgetPartial(const std::filesystem::path& file);

private:
    std::filesystem::path path_;
    int lock_ = -1;
    int recordsMade_ = 0;
    std::map<std::filesystem::path, std::filesystem::path> records_; // partial file -> its note
};

// Removes the job folders in tempFolder whose job is gone, with their stores and the
// partial files they note; folders of running jobs and every other file in tempFolder
// (the editor's documents among them) stay. Returns how many folders were removed.
int RemoveAbandonedJobs(const std::filesystem::path& tempFolder);

} // namespace tq
