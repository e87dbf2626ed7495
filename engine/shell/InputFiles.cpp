/*
 * Checks, before a file reaches the audio readers, that it exists, is a regular file and may be
 * opened, and turns the first problem found into the user's message.
 */
#include "engine/shell/InputFiles.h"

#include "engine/shell/Errors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tq {
namespace {

std::string CannotOpen(const std::filesystem::path& fileName, const std::string& reason) {
    return FormatMessage("Cannot open file \"%s\". %s", {fileName.string(), reason});
}

// What a file that is no regular file is, or empty for a regular file.
std::string KindText(mode_t mode) {
    if (S_ISDIR(mode))
        return SystemText(EISDIR);
    if (S_ISFIFO(mode))
        return "Is a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "Is a device";
    if (S_ISSOCK(mode))
        return "Is a socket";
    return {};
}

} // namespace

std::string InputFileProblem(const std::filesystem::path& fileName) {
    struct stat info {};
    // A missing file, or a path through something that is not a folder, gets the plain not-found
    // text.
    if (::stat(fileName.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "File " + fileName.string() + " not found"
                                                   : CannotOpen(fileName, SystemText(errno));
    if (const std::string kind = KindText(info.st_mode); !kind.empty())
        return CannotOpen(fileName, kind);
    // The open only tests read permission and is closed at once; O_NONBLOCK keeps it from waiting.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return CannotOpen(fileName, SystemText(errno));
    ::close(fd);
    return {};
}

} // namespace tq
