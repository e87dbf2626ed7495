/*
 * Checks that DeleteOwnTempFiles removes only files whose names fit the program's own temp
 * patterns and returns how many it deleted. The patterns are stamped File or Rec names, suffixed
 * variants, Clipboard.wfc and TTS.wav. Lookalike names and any folder are kept, even a folder with
 * a matching name.
 */
#include "engine/shell/TempFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace tq;

TEST(TempFiles, ShutdownDeletesOnlyOurOwnFiles) {
    test::TTempDir dir;
    const char* ours[] = {"File2026121222391234.wfc", "File2026121222391234_3.wfc", "File1_1R.wfc",
                          "Rec20261212.wfc", "Clipboard.wfc", "TTS.wav"};
    // Each of these misses a pattern only narrowly: a wrong extension, a missing stem, an extra
    // prefix or an extra suffix.
    const char* theirs[] = {"notes.txt", "song.wav", "File.txt", "wfc", "MyFile.wfc", "Clipboard.wfc.bak"};
    for (const char* name : ours)
        test::WriteAll(dir / name, "x");
    for (const char* name : theirs)
        test::WriteAll(dir / name, "x");
    std::filesystem::create_directory(dir / "File9.wfc"); // a folder is never deleted

    // Six are exactly the ours entries; the folder File9.wfc is neither deleted nor counted.
    EXPECT_EQ(DeleteOwnTempFiles(dir.Path()), 6);
    for (const char* name : ours)
        EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    for (const char* name : theirs)
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "File9.wfc"));
}
