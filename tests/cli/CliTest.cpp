#include "cli/CliRun.h"
#include "engine/codec/RiffStreams.h"
#include "engine/document/Stream.h"
#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tq::test {
namespace {

class Cli : public ::testing::Test {
protected:
    std::filesystem::path TempFolder() const { return home_ / "Tonequill" / "Temp"; }
    std::filesystem::path MakeTone(const std::string& name, const std::string& soxOptions, int channels = 2) {
        const auto file = dir_ / name;
        std::system(("sox -n -r 44100 -c " + std::to_string(channels) + " " + soxOptions + " " + Q(file) +
                     " synth 2 sine 440 2>/dev/null")
                        .c_str());
        return file;
    }

    TTempDir dir_;
    std::filesystem::path home_ = dir_ / "home";
};

TEST_F(Cli, InfoTellsFormatChannelsRateFramesDurationAndTagsWithoutAStore) {
    const auto file = MakeTone("tone.wav", "-e ima-adpcm");
    // The 350 KB store opening would make cannot be written under this limit.
    const TResult result = RunCli(home_, "info " + Q(file), "ulimit -f 64; ");
    ASSERT_EQ(result.Status, 0) << result.Output;
    for (const char* line : {"Format: (WAVE) IMA ADPCM\n", "Bits per sample: 4\n", "Channels: 2\n",
                             "Sample rate: 44100\n", "Duration: 00:00:02.", "Tags: none\n"})
        EXPECT_NE(result.Output.find(line), std::string::npos) << line << "\n" << result.Output;
    EXPECT_EQ(result.Output.find("kHz"), std::string::npos) << result.Output;
    EXPECT_NE(result.Output.find("Frames: 88"), std::string::npos) << result.Output;
    EXPECT_EQ(StoreFiles(TempFolder()), 0);
}

// Files of the reader way name their format and count their frames, also when the stream
// does not state its length (FLAC written to a pipe).
TEST_F(Cli, InfoNamesEveryReaderFormatAndCountsItsFrames) {
    const auto wav = MakeTone("tone.wav", "-b 16");
    const struct {
        const char* Name;
        std::string Make;
        const char* Format;
        const char* Frames;
    } cases[] = {
        {"tone.flac", "flac -s -o OUT " + Q(wav), "Format: FLAC\nCodec type: ctFlac\n", "Frames: 88200\n"},
        {"piped.flac", "sox " + Q(wav) + " -t raw - | flac -s -c --force-raw-format --endian=little --sign=signed "
                       "--channels=2 --bps=16 --sample-rate=44100 - > OUT",
         "Format: FLAC\n", "Frames: 88200\n"},
        {"tone.mp3", "lame --quiet " + Q(wav) + " OUT", "Format: MP3\nCodec type: ctMP3\n", "Frames: 88200\n"},
        {"tone.ogg", "oggenc -Q -o OUT " + Q(wav), "Format: Vorbis\nCodec type: ctVorbis\n", "Frames: 88200\n"},
        {"tone.mp2", "ffmpeg -v quiet -i " + Q(wav) + " -c:a mp2 OUT", "Format: MPEG\nCodec type: ctMpeg\n",
         "Channels: 2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string make = c.Make;
        make.replace(make.find("OUT"), 3, Q(dir_ / c.Name));
        ASSERT_EQ(RunShell(make + " 2>/dev/null").Status, 0);
        const TResult result = RunCli(home_, "info " + Q(dir_ / c.Name));
        ASSERT_EQ(result.Status, 0) << result.Output;
        EXPECT_NE(result.Output.find(c.Format), std::string::npos) << result.Output;
        EXPECT_NE(result.Output.find(c.Frames), std::string::npos) << result.Output;
        EXPECT_EQ(StoreFiles(TempFolder()), 0);
    }
}

// What a reference tool prints on stdout (soxi warns about extensible float headers on
// stderr, whoever wrote them).
std::string Probe(const std::string& command) { return RunShell(command + " 2>/dev/null").Output; }

TEST_F(Cli, ConvertWritesEveryWritableFormatThatReferenceToolsRead) {
    const auto stereo = MakeTone("stereo.wav", "-b 16");
    const auto mono = MakeTone("mono.wav", "-b 16", 1);
    const struct {
        const char* Name;
        bool Mono;
        const char* Encoding; // as soxi names it, or ffprobe for MPEG
    } cases[] = {{"pcm8", false, "Unsigned Integer PCM"},  {"pcm16", false, "Signed Integer PCM"},
                 {"pcm24", false, "Signed Integer PCM"},   {"pcm32", false, "Signed Integer PCM"},
                 {"float32", false, "Floating Point PCM"}, {"float64", false, "Floating Point PCM"},
                 {"pcm24-ext", false, "Signed Integer PCM"}, {"float32-ext", false, "Floating Point PCM"},
                 {"alaw", false, "A-law"},                 {"mulaw", false, "u-law"},
                 {"ima-adpcm", false, "IMA ADPCM"},        {"ms-adpcm", false, "MS ADPCM"},
                 {"gsm610", true, "GSM"},                  {"mp3", false, "mp3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto out = dir_ / (std::string(c.Name) + ".wav");
        const TResult result =
            RunCli(home_, "convert " + Q(c.Mono ? mono : stereo) + " " + Q(out) + " --format " + c.Name);
        ASSERT_EQ(result.Status, 0) << result.Output;
        const bool mpeg = std::string(c.Name) == "mp3";
        EXPECT_EQ(Probe(mpeg ? "ffprobe -v quiet -show_entries stream=codec_name -of csv=p=0 " + Q(out)
                             : "soxi -e " + Q(out)),
                  std::string(c.Encoding) + "\n");
    }
    EXPECT_EQ(StoreFiles(TempFolder()), 0);
}

TEST_F(Cli, FailuresExitWithOneAndTheEditorsMessage) {
    const auto broken = dir_ / "broken.wav";
    test::WriteAll(broken, "not a wave file at all");
    const auto source = MakeTone("tone.wav", "-b 16");
    const struct {
        const char* Name;
        std::string Arguments;
        std::string Message;
    } cases[] = {
        {"broken input", "convert " + Q(broken) + " " + Q(dir_ / "out.wav"),
         "Can not decode the file \"" + broken.string() + "\"\n"},
        {"missing input", "info " + Q(dir_ / "missing.wav"), "File " + (dir_ / "missing.wav").string() + " not found\n"},
        {"folder as input", "info " + Q(dir_.Path()), "Cannot open file \"" + dir_.Path().string() + "\". Is a directory\n"},
        {"device as input", "convert /dev/zero " + Q(dir_ / "out.wav"), "Cannot open file \"/dev/zero\". Is a device\n"},
        {"unknown format", "convert " + Q(source) + " " + Q(dir_ / "out.wav") + " --format opus", "--format takes one of:"},
        {"format that cannot take stereo", "convert " + Q(source) + " " + Q(dir_ / "out.wav") + " --format gsm610",
         "The format gsm610 cannot take 2 channel(s) at 44100 Hz\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TResult result = RunCli(home_, c.Arguments);
        EXPECT_EQ(result.Status, 1);
        EXPECT_EQ(result.Output.rfind(c.Message, 0), 0u) << result.Output;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "out.wav"));
    }
    EXPECT_EQ(StoreFiles(TempFolder()), 0);
}

// Ctrl+C, SIGTERM and SIGHUP end a job alike: what it made is removed, exit code 2.
TEST_F(Cli, InterruptTerminateAndHangUpCancelWithTwoAndLeaveNothing) {
    // A long file (sparse, so it is quick to make) whose opening can be interrupted.
    const auto big = dir_ / "big.wav";
    {
        THandleStream stream(big, fmCreate);
        TdeRIFFAudioWriter writer(stream);
        writer.Format = PcmFormat(2, 44100);
        writer.WriteData("\0\0\0\0", 4);
        stream.SetSize(1500LL << 20);
        stream.SetPosition(1500LL << 20);
        writer.Complete(); // sizes are patched for the 4 bytes only; the sparse tail follows
    }
    // Declare the data chunk over the whole file.
    {
        THandleStream stream(big, fmOpenReadWrite);
        const uint32_t length = static_cast<uint32_t>(stream.Size() - 44);
        stream.SetPosition(40);
        stream.Write(&length, 4);
    }
    // A source that opens at once and takes a while to encode.
    const auto tone = MakeTone("tone.wav", "-b 16");
    std::system(("sox " + Q(tone) + " " + Q(dir_ / "long.wav") + " repeat 90 2>/dev/null").c_str());
    const struct {
        const char* Name;
        int Signal;
        std::vector<std::string> Arguments;
        bool WhileSaving;
    } cases[] = {
        {"interrupt while opening", SIGINT, {"convert", big, dir_ / "out.wav"}, false},
        {"terminate while opening", SIGTERM, {"convert", big, dir_ / "out.wav"}, false},
        {"hang-up while opening", SIGHUP, {"convert", big, dir_ / "out.wav"}, false},
        {"terminate while saving", SIGTERM, {"convert", dir_ / "long.wav", dir_ / "out.wav", "--format", "mp3"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const pid_t child = StartCli(home_, c.Arguments);
        ASSERT_TRUE(WaitFor([&] { return c.WhileSaving ? HiddenFiles(dir_.Path()) > 0 : StoreFiles(TempFolder()) > 0; }));
        ::kill(child, c.Signal);
        EXPECT_EQ(WaitExit(child), 2);
        EXPECT_EQ(StoreFiles(TempFolder()), 0);
        EXPECT_EQ(HiddenFiles(dir_.Path()), 0);
        EXPECT_FALSE(std::filesystem::exists(dir_ / "out.wav"));
        EXPECT_TRUE(std::filesystem::is_empty(TempFolder()));
    }
}

// A job killed outright leaves its store and partial output; the next job removes them,
// but neither the files of a job still at work nor the editor's documents.
TEST_F(Cli, TheNextJobRemovesWhatKilledJobsLeft) {
    const auto tone = MakeTone("tone.wav", "-b 16");
    const auto source = dir_ / "long.wav";
    std::system(("sox " + Q(tone) + " " + Q(source) + " repeat 90 2>/dev/null").c_str());
    RunCli(home_, "info " + Q(tone)); // makes the temp folder
    test::WriteAll(TempFolder() / "File2026121303.wfc", "the editor's document");

    // Each job clears up at its start, so the one killed comes second.
    const pid_t stillAtWork = StartCli(home_, {"convert", source, dir_ / "b.wav", "--format", "mp3"});
    ASSERT_TRUE(WaitFor([&] { return HiddenFiles(dir_.Path()) == 1; }));
    ::kill(stillAtWork, SIGSTOP);
    const pid_t killedWhileSaving = StartCli(home_, {"convert", source, dir_ / "a.wav", "--format", "mp3"});
    ASSERT_TRUE(WaitFor([&] { return HiddenFiles(dir_.Path()) == 2; }));
    ::kill(killedWhileSaving, SIGKILL);
    EXPECT_EQ(WaitExit(killedWhileSaving), -SIGKILL);
    ASSERT_EQ(StoreFiles(TempFolder()), 3);

    const TResult next = RunCli(home_, "info " + Q(tone));
    EXPECT_EQ(next.Status, 0) << next.Output;
    EXPECT_EQ(StoreFiles(TempFolder()), 2) << "the stopped job's store and the editor's document";
    EXPECT_EQ(HiddenFiles(dir_.Path()), 1) << "the stopped job's pending output";
    EXPECT_TRUE(std::filesystem::exists(TempFolder() / "File2026121303.wfc"));

    ::kill(stillAtWork, SIGTERM);
    ::kill(stillAtWork, SIGCONT);
    EXPECT_EQ(WaitExit(stillAtWork), 2);
    EXPECT_EQ(StoreFiles(TempFolder()), 1);
    EXPECT_EQ(HiddenFiles(dir_.Path()), 0);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "a.wav"));
}

// Past a file-size limit the write fails with its error instead of the signal killing
// the tool: the store's error or the output's, and nothing is left behind.
TEST_F(Cli, AFileSizeLimitIsReportedAsAWriteError) {
    // 24-bit samples go through the store (16-bit ones would be read where they lie): 525 KB,
    // its store 350 KB.
    const auto source = MakeTone("tone.wav", "-b 24");
    const auto out = dir_ / "out.wav";
    const struct {
        const char* Name;
        const char* Limit; // in the shell's 512-byte blocks
        std::string FilePrefix;
    } cases[] = {
        {"the store", "ulimit -f 200; ", "Cannot write file \"" + TempFolder().string() + "/"},
        {"the output", "ulimit -f 1000; ", "Cannot write file \"" + out.string() + "\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TResult result = RunCli(home_, "convert " + Q(source) + " " + Q(out) + " --format pcm32", c.Limit);
        EXPECT_EQ(result.Status, 1) << result.Output;
        EXPECT_EQ(result.Output.rfind(c.FilePrefix, 0), 0u) << result.Output;
        EXPECT_NE(result.Output.find("\". File too large\n"), std::string::npos) << result.Output;
        EXPECT_EQ(StoreFiles(TempFolder()), 0);
        EXPECT_EQ(HiddenFiles(dir_.Path()), 0);
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

} // namespace
} // namespace tq::test
