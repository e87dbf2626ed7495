/*
 * Checks the text InputFileProblem returns for a path. A readable regular file gives an empty
 * string. A missing path, including one beneath a regular file, gives a "not found" message.
 * Folders, named pipes, devices and files without read permission give a "Cannot open file"
 * message naming the reason.
 */
#include "engine/shell/InputFiles.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tq;

TEST(InputFiles, SaysWhatANamedFileIsWhenItCannotBeRead) {
    test::TTempDir dir;
    ::chmod(dir.Path().c_str(), 0755);
    test::WriteAll(dir / "song.wav", "audio");
    test::WriteAll(dir / "locked.wav", "audio");
    ::chmod((dir / "locked.wav").c_str(), 0);
    std::filesystem::create_directory(dir / "folder.wav");
    ::mkfifo((dir / "pipe.wav").c_str(), 0644);
    // Builds the expected refusal text so each case only supplies the file and its reason.
    const auto cannotOpen = [](const std::filesystem::path& file, const std::string& reason) {
        return "Cannot open file \"" + file.string() + "\". " + reason;
    };
    const struct {
        std::filesystem::path File;
        std::string Problem;
    } cases[] = {
        {dir / "song.wav", ""},
        {dir / "missing.wav", "File " + (dir / "missing.wav").string() + " not found"},
        {dir / "song.wav" / "inside.wav", "File " + (dir / "song.wav" / "inside.wav").string() + " not found"},
        {dir / "folder.wav", cannotOpen(dir / "folder.wav", "Is a directory")},
        {dir / "pipe.wav", cannotOpen(dir / "pipe.wav", "Is a named pipe")},
        {"/dev/null", cannotOpen("/dev/null", "Is a device")},
        {dir / "locked.wav", cannotOpen(dir / "locked.wav", "Permission denied")},
    };
    // The cases are checked while this object is alive, including the "Permission denied" case for
    // the file of mode 0.
    test::TUnprivileged unprivileged;
    for (const auto& c : cases)
        EXPECT_EQ(InputFileProblem(c.File), c.Problem) << c.File;
}
