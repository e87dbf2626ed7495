/*
 * Works out the per-user folders from the environment and creates them on disk. LocateFolders only
 * computes paths; CreateFolders then makes the settings folder and, through CreatePrivateFolder, a
 * temp folder limited to its owner. Missing folders are made with mode 0700, and a private folder
 * is then checked for ownership and tightened.
 */
#include "engine/shell/Folders.h"

#include "engine/shell/Errors.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tq {
namespace {

std::filesystem::path HomeFolder() {
    // An unset or empty HOME falls back to the password database, then to /tmp.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()))
        return entry->pw_dir;
    return "/tmp";
}

std::filesystem::path ConfigHome() {
    // XDG asks to ignore a relative XDG_CONFIG_HOME.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return config;
    return HomeFolder() / ".config";
}

std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When /proc/self/exe cannot be read, the current folder is used as the program's folder.
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

[[noreturn]] void RaiseFolderError(const std::filesystem::path& folder, const std::string& reason) {
    throw TError(TErrorKind::Io, FormatMessage("Cannot create folder \"%s\". %s", {folder.string(), reason}));
}

void CreateMissingFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec))
        return;
    // Errors making the parents are ignored; a missing parent shows up as mkdir's failure. EEXIST
    // is accepted, so a folder another process made in between still counts.
    std::filesystem::create_directories(folder.parent_path(), ec);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        RaiseFolderError(folder, SystemText(errno));
}

// Stores hold the user's audio: a folder others may read or write is tightened, and one
// that belongs to someone else is not used at all.
void KeepPrivate(const std::filesystem::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        RaiseFolderError(folder, SystemText(errno));
    if (info.st_uid != ::geteuid())
        RaiseFolderError(folder, "It belongs to another user.");
    // Clears the group and other bits and keeps the owner's and special bits: 0755 becomes 0700.
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), info.st_mode & 07700) != 0)
        RaiseFolderError(folder, SystemText(errno));
}

} // namespace

TFolders LocateFolders() {
    TFolders folders;
    folders.SettingsFolder = ConfigHome() / kAppTitle;
    folders.DefaultTempFolder = folders.SettingsFolder / "Temp";
    folders.ProgramFolder = ExecutableFolder();
    return folders;
}

void CreatePrivateFolder(const std::filesystem::path& folder) {
    CreateMissingFolder(folder);
    KeepPrivate(folder);
}

void CreateFolders(const TFolders& folders) {
    CreateMissingFolder(folders.SettingsFolder);
    CreatePrivateFolder(folders.DefaultTempFolder);
}

} // namespace tq
