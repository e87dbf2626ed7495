// tonequill-cli tags, and the tags that info prints and convert copies.
#include "cli/CliRun.h"
#include "engine/codec/FileFormats.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace tq::test {
namespace {

// Each test gets its own temp folder; home_ inside it is the settings folder passed to every CLI
// run, and sox, flac and metaflac must be on the path.
class TagsCli : public ::testing::Test {
protected:
    std::filesystem::path MakeWave(const std::string& name) {
        const auto file = dir_ / name;
        // One second of a 440 Hz stereo tone.
        RunShell("sox -n -r 44100 -c 2 -b 16 " + Q(file) + " synth 1 sine 440 2>/dev/null");
        return file;
    }
    // A FLAC file tagged by the reference tool, when files of that type have a row in the
    // format table; the test is skipped otherwise.
    std::filesystem::path MakeTaggedFlac(const std::string& name) {
        const auto file = dir_ / name;
        const auto wave = MakeWave("source.wav");
        // The title holds non-ASCII text; the wave is always written as source.wav, so a second
        // call replaces it.
        RunShell("flac -s -f -T 'TITLE=Ωμέγα' -T 'COMMENT=kept' " + Q(wave) + " -o " + Q(file));
        return file;
    }
    // The lookup goes by name alone; x.flac need not exist.
    bool FlacHasARow() const { return FindFileFormat("x.flac") != nullptr; }
    std::string Metaflac(const std::filesystem::path& file) const {
        return RunShell("metaflac --export-tags-to=- " + Q(file)).Output;
    }

    TTempDir dir_;
    std::filesystem::path home_ = dir_ / "home";
};

// Every case must exit with 1 and leave the wave byte for byte as it was, with no hidden file left
// behind. They cover an unknown field (the message lists the valid ones), a field without "=", a
// field the wave's tags cannot hold (the lower-case name is reported as Title), a missing file and
// no file at all.
TEST_F(TagsCli, RefusalsExitWithOneAndLeaveTheFileAsItWas) {
    const auto wave = MakeWave("tone.wav");
    const auto before = ReadAll(wave);
    const struct {
        std::string Arguments;
        std::string Message;
    } cases[] = {
        {"tags " + Q(wave) + " Bogus=1",
         "Unknown tag field \"Bogus\" (the fields are Title, Album, Artist, Genre, "
         "Track, Year, Composer, Copyright, Language, Link, Comment)"},
        {"tags " + Q(wave) + " Title", "usage: tonequill-cli tags FILE [FIELD=VALUE ...]"},
        {"tags " + Q(wave) + " title=Take", "The tags of \"" + wave.string() + "\" can not hold Title"},
        {"tags " + Q(dir_ / "gone.wav"), "not found"},
        {"tags", "usage: tonequill-cli tags FILE [FIELD=VALUE ...]"},
    };
    for (const auto& c : cases) {
        const TResult result = RunCli(home_, c.Arguments);
        EXPECT_EQ(result.Status, 1) << c.Arguments;
        EXPECT_NE(result.Output.find(c.Message), std::string::npos) << c.Arguments << "\n" << result.Output;
    }
    EXPECT_EQ(ReadAll(wave), before);
    EXPECT_EQ(HiddenFiles(dir_.Path()), 0);

    const TResult read = RunCli(home_, "tags " + Q(wave));
    EXPECT_EQ(read.Status, 0) << read.Output;
    // A wave without tags reads back as "Tags: none".
    EXPECT_EQ(read.Output, "Tags: none\n");
}

TEST_F(TagsCli, PrintsAndRewritesTheTagsInPlaceKeepingTheAudio) {
    if (!FlacHasARow())
        GTEST_SKIP() << "no FLAC row in the format table";
    const auto file = MakeTaggedFlac("song.flac");
    // The MD5 stored in the FLAC stream info covers the decoded audio, so an unchanged sum shows
    // the rewrite kept the audio.
    const std::string md5 = RunShell("metaflac --show-md5sum " + Q(file)).Output;

    const TResult read = RunCli(home_, "tags " + Q(file));
    EXPECT_EQ(read.Status, 0) << read.Output;
    EXPECT_EQ(read.Output, "Tag Title: Ωμέγα\n");

    // Field names match in any case; the empty value of Title= removes that field, and Year is
    // stored as DATE.
    const TResult written = RunCli(home_, "tags " + Q(file) + " artist='Zoë Ærø' Title= Year=2026");
    EXPECT_EQ(written.Status, 0) << written.Output;
    const std::string tags = Metaflac(file);
    EXPECT_NE(tags.find("ARTIST=Zoë Ærø\n"), std::string::npos) << tags;
    EXPECT_NE(tags.find("DATE=2026\n"), std::string::npos) << tags;
    EXPECT_NE(tags.find("COMMENT=kept\n"), std::string::npos) << "fields not named stay\n" << tags;
    EXPECT_EQ(tags.find("TITLE="), std::string::npos) << "an empty value removes the field\n" << tags;
    EXPECT_EQ(RunShell("metaflac --show-md5sum " + Q(file)).Output, md5);
    // flac -t decodes the whole file, and echo prints its exit status.
    EXPECT_EQ(RunShell("flac -s -t " + Q(file) + " 2>&1; echo $?").Output, "0\n");
    EXPECT_EQ(HiddenFiles(dir_.Path()), 0);

    const TResult info = RunCli(home_, "info " + Q(file));
    EXPECT_NE(info.Output.find("Tag Artist: Zoë Ærø\nTag Year: 2026\n"), std::string::npos) << info.Output;
}

// Composer is refused for FLAC, so Title=New is not written either. The ulimit prefix caps the
// size of files the CLI may write, so the rewritten copy fails, yet the original must stay byte
// for byte and no hidden file may remain.
TEST_F(TagsCli, AFieldTheKindCannotHoldOrAFailedWriteLeavesTheFileAsItWas) {
    if (!FlacHasARow())
        GTEST_SKIP() << "no FLAC row in the format table";
    const auto file = MakeTaggedFlac("song.flac");
    const auto before = ReadAll(file);
    const TResult composer = RunCli(home_, "tags " + Q(file) + " Title=New Composer=Bach");
    EXPECT_EQ(composer.Status, 1);
    EXPECT_NE(composer.Output.find("can not hold Composer"), std::string::npos) << composer.Output;
    // The copy cannot be completed under this limit.
    const TResult limited = RunCli(home_, "tags " + Q(file) + " Title=New", "ulimit -f 4; ");
    EXPECT_EQ(limited.Status, 1) << limited.Output;
    EXPECT_EQ(ReadAll(file), before);
    EXPECT_EQ(HiddenFiles(dir_.Path()), 0);
}

TEST_F(TagsCli, ConvertCopiesTheTags) {
    if (!FlacHasARow())
        GTEST_SKIP() << "no FLAC row in the format table";
    const auto in = MakeTaggedFlac("in.flac");
    const auto out = dir_ / "out.flac";
    const TResult result = RunCli(home_, "convert " + Q(in) + " " + Q(out));
    // Skipped while the CLI reports that it has no FLAC encoder.
    if (result.Output.find("No encoder") != std::string::npos)
        GTEST_SKIP() << "no FLAC encoder yet";
    ASSERT_EQ(result.Status, 0) << result.Output;
    const std::string tags = Metaflac(out);
    EXPECT_NE(tags.find("TITLE=Ωμέγα\n"), std::string::npos) << tags;
}

} // namespace
} // namespace tq::test
