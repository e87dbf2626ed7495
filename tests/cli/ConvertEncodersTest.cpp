/*
 * Checks which codec `tonequill-cli convert` writes, judged by `ffprobe`. Two things can pick the
 * codec: `OUT`'s extension or `--format`. `NAME=VALUE` settings are passed to the encoder, and bad
 * settings or a refused rate stop the run with one exact message. `SetUp` makes a one-second
 * stereo 16-bit sine with `sox` that every test converts.
 */
#include "CliRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace tq::test {
namespace {

std::string Probe(const std::string& command) { return RunShell(command + " 2>/dev/null").Output; }

std::string CodecOf(const std::filesystem::path& file) {
    // Prints one codec name per stream followed by a newline, which is why the expected values
    // below end in a newline.
    return Probe("ffprobe -v quiet -show_entries stream=codec_name -of csv=p=0 " + Q(file));
}

class ConvertEncoders : public ::testing::Test {
protected:
    void SetUp() override {
        RunShell("sox -n -r 44100 -c 2 -b 16 " + Q(source_) + " synth 1 sine 440 2>/dev/null");
    }
    TTempDir dir_;
    std::filesystem::path home_ = dir_ / "home";
    std::filesystem::path source_ = dir_ / "source.wav";
};

// OUT's extension picks the container, --format overrides it, and SETTING=VALUE reaches
// the encoder; a WAVE target keeps --format as the WAVE encoding.
TEST_F(ConvertEncoders, ExtensionFormatAndSettingsPickWhatIsWritten) {
    const struct {
        const char* Out;
        const char* Arguments;
        const char* Codec;
    } cases[] = {
        {"a.flac", "", "flac"},        {"a.ogg", "", "vorbis"},
        {"a.wv", "", "wavpack"},       {"a.tta", "", "tta"},
        {"a.ape", "", "ape"},          {"a.mpc", "", "musepack8"},
        {"a.wma", "", "wmav1"},        {"a.bin", "--format mp3", "mp3"},
        {"b.wav", "--format mp3", "mp3"},
        {"b.wma", "CodecIndex=1", "wmav2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Out);
        const auto out = dir_ / c.Out;
        const TResult result = RunCli(home_, "convert " + Q(source_) + " " + Q(out) + " " + c.Arguments);
        ASSERT_EQ(result.Status, 0) << result.Output;
        // `a.bin` has no known extension, so only `--format mp3` decides its codec.
        EXPECT_EQ(CodecOf(out), std::string(c.Codec) + "\n");
    }
    // `b.wav` got `--format mp3`, yet it must still be a RIFF file: a WAVE container holding MP3
    // data.
    EXPECT_EQ(Probe("head -c 4 " + Q(dir_ / "b.wav")), "RIFF");

    const TResult cbr = RunCli(home_, "convert " + Q(source_) + " " + Q(dir_ / "c.mp3") + " BitRate=12");
    ASSERT_EQ(cbr.Status, 0) << cbr.Output;
    // `BitRate=12` is not kbit/s itself; the test expects it to give 192000 bit/s as `ffprobe`
    // reports it.
    EXPECT_EQ(Probe("ffprobe -v quiet -show_entries stream=bit_rate -of csv=p=0 " + Q(dir_ / "c.mp3")), "192000\n");
}

TEST_F(ConvertEncoders, BadSettingsAndRefusalsFailWithTheirMessage) {
    const struct {
        const char* Arguments;
        const char* Message;
    } cases[] = {
        {"a.mp3 Blocksize=4", "Unknown setting Blocksize\n"},
        {"a.mp3 VBRQuality=12", "The setting VBRQuality takes 0 to 9\n"},
        {"a.flac BlockSize=big", "The setting BlockSize=big takes a number\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments);
        // The case string holds both the file name and the setting: the quoted folder is joined by
        // `/` to `a.mp3 Blocksize=4`, which the shell then splits into `OUT` and the setting.
        const TResult result = RunCli(home_, "convert " + Q(source_) + " " + Q(dir_.Path()) + "/" + c.Arguments);
        EXPECT_NE(result.Status, 0);
        // Compared in full, so the message must be the only output.
        EXPECT_EQ(result.Output, c.Message);
    }
    RunShell("sox -n -r 22050 -c 1 -b 16 " + Q(dir_ / "low.wav") + " synth 1 sine 440 2>/dev/null");
    const TResult refused = RunCli(home_, "convert " + Q(dir_ / "low.wav") + " " + Q(dir_ / "low.mpc"));
    EXPECT_NE(refused.Status, 0);
    EXPECT_EQ(refused.Output, "MusePack codec can not handle this sampling rate.\n32kz <= Allowable rates <= 48khz\n");
    // A refused sampling rate must leave no partial `.mpc` file.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "low.mpc"));
}

} // namespace
} // namespace tq::test
