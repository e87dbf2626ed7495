#pragma once

#include "engine/document/Stream.h"
#include "engine/shell/JobFolder.h"

#include <filesystem>
#include <memory>
#include <sys/types.h>

namespace tq {

// A new file that replaces its target only once it is complete, so that an encoder
// error, a full disk, a cancel or a kill never costs the user the existing file. It is
// written under a hidden name beside the file it replaces (one file system, so one
// rename replaces it); every message names the target as the user gave it.
class TPendingFile {
public:
    // A target that is a symbolic link is followed: the save writes the file it points
    // to, and the link stays. job, when given, notes the pending file so that a later
    // job removes it should this process be killed. Raises TError (I/O).
    TPendingFile(const std::filesystem::path& target, TJobFolder* job);
    // Deletes the pending file unless it was committed.
    ~TPendingFile();
    TPendingFile(const TPendingFile&) = delete;
    TPendingFile& operator=(const TPendingFile&) = delete;

    TStream& Stream();
    // The pending file's own name, for work that opens it by name before Commit.
    const std::filesystem::path& Path() const { return path_; }
    // Makes the written file the target: flushed to the disk and closed (errors checked),
    // given the replaced file's permissions, renamed over it, and the folder flushed so
    // that the rename lasts too. Raises TError (I/O).
    void Commit();

private:
    class TNamedStream;
    std::filesystem::path CreateNoted(const std::filesystem::path& prefix);
    void Discard();

    std::filesystem::path target_;
    std::filesystem::path destination_;
    std::filesystem::path path_;
    mode_t mode_ = 0;
    TJobFolder* job_;
    std::unique_ptr<TNamedStream> stream_;
};

} // namespace tq
