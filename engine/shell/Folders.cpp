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
    return ec ? std::filesystem::current_path() : exe.parent_path();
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
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec))
        return;
    std::filesystem::create_directories(folder.parent_path(), ec);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw TError(TErrorKind::Io,
                     FormatMessage("Cannot create folder \"%s\". %s", {folder.string(), SystemText(errno)}));
}

void CreateFolders(const TFolders& folders) {
    CreatePrivateFolder(folders.SettingsFolder);
    CreatePrivateFolder(folders.DefaultTempFolder);
}

} // namespace tq
