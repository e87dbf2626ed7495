#pragma once

#include <filesystem>

namespace tq {

inline constexpr const char* kAppTitle = "Tonequill";

// The per-user folders: settings ($XDG_CONFIG_HOME/Tonequill, default ~/.config/Tonequill),
// the default temp folder "Temp" inside it, and the folder of the running program.
struct TFolders {
    std::filesystem::path SettingsFolder;
    std::filesystem::path DefaultTempFolder;
    std::filesystem::path ProgramFolder;

    std::filesystem::path SettingsFile() const { return SettingsFolder / (std::string(kAppTitle) + ".ini"); }
    std::filesystem::path DefaultPluginFolder() const { return ProgramFolder / "Plugins"; }
};

// Works the folders out from the environment without touching the disk.
TFolders LocateFolders();
// Creates the settings folder and the temp folder (mode 0700) when they are missing;
// raises TError (I/O) when it cannot.
void CreateFolders(const TFolders& folders);
// A folder only its owner may enter: created with mode 0700, or tightened to it when it
// exists with wider permissions; raises TError (I/O) when it belongs to another user.
void CreatePrivateFolder(const std::filesystem::path& folder);

} // namespace tq
