#include "engine/shell/Folders.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace tq;

TEST(Folders, SettingsFollowXdgConfigHomeAndTempIsPrivate) {
    test::TTempDir dir;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
    const TFolders folders = LocateFolders();
    EXPECT_EQ(folders.SettingsFolder, dir / "Tonequill");
    EXPECT_EQ(folders.DefaultTempFolder, dir / "Tonequill" / "Temp");
    EXPECT_EQ(folders.SettingsFile(), dir / "Tonequill" / "Tonequill.ini");

    CreateFolders(folders);
    const auto perms = std::filesystem::status(folders.DefaultTempFolder).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    CreateFolders(folders); // existing folders are fine

    setenv("XDG_CONFIG_HOME", "relative/path", 1); // ignored, as XDG asks
    EXPECT_NE(LocateFolders().SettingsFolder, std::filesystem::path("relative/path/Tonequill"));
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}
