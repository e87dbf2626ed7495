/*
 * Exercises TIniFile: lookup of sections and keys regardless of case, round trips of typed values,
 * fallback to the caller's default on text that cannot be parsed, and saving. A write reaches disk
 * when it completes, or once at the end of a TBatch. The save goes through a ".tmp" file beside
 * the target, so a failed save raises TError and leaves the previous file whole. The
 * malformed-text test turns EventLog on to confirm that bad lines are reported.
 */
#include "engine/diagnostics/EventLog.h"
#include "engine/shell/Errors.h"
#include "engine/shell/IniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace tq;

TEST(TIniFile, NamesAreNotCaseSensitiveAndValuesRoundTrip) {
    test::TTempDir dir;
    const auto file = dir / "t.ini";
    {
        TIniFile ini(file);
        ini.WriteBool("General", "ScrollPlay", false);
        ini.WriteInteger("Player", "Latency", 120);
        ini.WriteFloat("General", "wavRes", 46000.25);
        ini.WriteString("General", "tempDir", "/a b/c=d");
        // This overwrites ScrollPlay rather than adding a fourth key, which is why General ends
        // with three keys.
        ini.WriteBool("general", "scrollplay", true); // the same key, spelled otherwise
    }
    // Reopening from disk after the writer is destroyed shows that the values were saved, not
    // merely held in memory.
    const TIniFile ini(file);
    EXPECT_TRUE(ini.ReadBool("GENERAL", "scrollPlay", false));
    EXPECT_EQ(ini.SectionKeys("General").size(), 3u);
    EXPECT_EQ(ini.ReadInteger("player", "LATENCY", 0), 120);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("General", "wavRes", 0), 46000.25);
    // Spaces, slashes and an '=' inside a value survive the round trip.
    EXPECT_EQ(ini.ReadString("General", "tempDir", ""), "/a b/c=d");
    EXPECT_EQ(ini.ReadString("General", "missing", "dflt"), "dflt");
}

TEST(TIniFile, MalformedTextGivesDefaultsNeverACrash) {
    test::TTempDir dir;
    EventLog().SetEnabled(true);
    EventLog().Clear();
    // The file has a line outside any section, a non-number, a non-boolean, a number with trailing
    // junk, a number too big for an int and an unclosed section header.
    test::WriteAll(dir / "t.ini", "garbage line\n[Config]\ndispAccuracy=abc\nlogEvents=maybe\n"
                                  "Latency=12x\nbig=99999999999999999999999\n[Broken\nx=1\n");
    const TIniFile ini(dir / "t.ini");
    EXPECT_EQ(ini.ReadInteger("Config", "dispAccuracy", 32), 32);
    // "maybe" is not a boolean, so the default true comes back.
    EXPECT_TRUE(ini.ReadBool("Config", "logEvents", true));
    EXPECT_EQ(ini.ReadInteger("Config", "Latency", 200), 200);
    // The overflowing number yields the default 7, not a clamped or wrapped value.
    EXPECT_EQ(ini.ReadInteger("Config", "big", 7), 7);
    ASSERT_FALSE(EventLog().Lines().empty());
    EXPECT_NE(EventLog().Lines().front().find("malformed"), std::string::npos);
    // Turned off again so the shared log stops collecting lines in later tests.
    EventLog().SetEnabled(false);
}

TEST(TIniFile, SavingIsAtomicAndReportsFailure) {
    test::TTempDir dir;
    const auto file = dir / "t.ini";
    TIniFile ini(file);
    {
        TIniFile::TBatch batch(ini);
        ini.WriteInteger("A", "x", 1);
        ini.WriteInteger("A", "y", 2);
        // While the batch is open, none of its writes has reached the file yet.
        EXPECT_FALSE(std::filesystem::exists(file)) << "a batch saves once, at its end";
    }
    EXPECT_TRUE(std::filesystem::exists(file));

    // The temporary file cannot be made (a folder holds its name): the write raises and
    // the old file stays whole.
    std::filesystem::create_directory(file.string() + ".tmp");
    // A folder holding the ".tmp" name makes the save fail, so the write itself throws.
    EXPECT_THROW(ini.WriteInteger("A", "x", 3), TError);
    EXPECT_EQ(TIniFile(file).ReadInteger("A", "x", 0), 1);
    EXPECT_EQ(TIniFile(file).ReadInteger("A", "y", 0), 2);
    std::filesystem::remove(file.string() + ".tmp");
    // Once the folder is gone, the same TIniFile object saves normally again.
    ini.WriteInteger("A", "x", 3);
    EXPECT_EQ(TIniFile(file).ReadInteger("A", "x", 0), 3);
}
