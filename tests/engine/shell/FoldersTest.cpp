/*
 * Checks where LocateFolders puts the settings and temp folders, and how CreateFolders and
 * CreatePrivateFolder handle permissions and ownership. The first test points XDG_CONFIG_HOME at a
 * scratch folder and expects everything under a Tonequill subfolder there. It restores the
 * variable at the end so later tests see the original environment. The second test opens a folder
 * to 0777 and expects it back at owner-only access. It then expects a folder owned by another user
 * to be refused with a fixed message.
 */
#include "engine/shell/Errors.h"
#include "engine/shell/Folders.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tq;

TEST(Folders, SettingsFollowXdgConfigHomeAndTempIsPrivate) {
    test::TTempDir dir;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because the pointer from getenv may not survive the setenv calls below.
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
    const TFolders folders = LocateFolders();
    EXPECT_EQ(folders.SettingsFolder, dir / "Tonequill");
    EXPECT_EQ(folders.DefaultTempFolder, dir / "Tonequill" / "Temp");
    EXPECT_EQ(folders.SettingsFile(), dir / "Tonequill" / "Tonequill.ini");

    CreateFolders(folders);
    const auto perms = std::filesystem::status(folders.DefaultTempFolder).permissions();
    // Masking with perms::all keeps only the rwx bits, and owner_all is 0700, so group and others
    // must have no access at all.
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    // A second call on folders that already exist must not throw.
    CreateFolders(folders); // existing folders are fine

    setenv("XDG_CONFIG_HOME", "relative/path", 1); // ignored, as XDG asks
    // Only checks that the relative value is not used; which folder is chosen instead is not
    // pinned here.
    EXPECT_NE(LocateFolders().SettingsFolder, std::filesystem::path("relative/path/Tonequill"));
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST(Folders, AnOpenTempFolderIsTightenedAndAForeignOneRefused) {
    test::TTempDir dir;
    const auto temp = dir / "Temp";
    std::filesystem::create_directory(temp);
    ::chmod(temp.c_str(), 0777);
    CreatePrivateFolder(temp);
    EXPECT_EQ(std::filesystem::status(temp).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    // Another user's folder: one handed to nobody when we are root, else the root folder.
    std::filesystem::path foreign = "/";
    if (::geteuid() == 0) {
        foreign = dir / "Foreign";
        std::filesystem::create_directory(foreign);
        // ASSERT stops the test if chown fails, since the refusal below would otherwise be tested
        // against a folder we own.
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    }
    try {
        CreatePrivateFolder(foreign);
        // Reached only when CreatePrivateFolder returns without throwing TError.
        ADD_FAILURE() << "a folder of another user was accepted";
    } catch (const TError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot create folder \"" + foreign.string() + "\". It belongs to another user.");
    }
}
