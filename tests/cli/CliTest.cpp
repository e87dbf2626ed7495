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

namespace tq::test {
namespace {

struct TResult {
    int Status = -1;
    std::string Output;
};

// Runs the tool with its settings (and temp folder) under home; stderr joins stdout.
TResult RunCli(const std::filesystem::path& home, const std::string& arguments) {
    const std::string command =
        "XDG_CONFIG_HOME='" + home.string() + "' '" TQ_CLI_PATH "' " + arguments + " 2>&1";
    TResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.Output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string Q(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

int StoreFiles(const std::filesystem::path& folder) {
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        count += entry.path().extension() == ".wfc";
    return count;
}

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

TEST_F(Cli, InfoTellsFormatChannelsRateFramesDurationAndTags) {
    const auto file = MakeTone("tone.wav", "-e ima-adpcm");
    const TResult result = RunCli(home_, "info " + Q(file));
    ASSERT_EQ(result.Status, 0) << result.Output;
    for (const char* line : {"Format: (WAVE) IMA ADPCM", "Description: IMA ADPCM: 44,100 kHz, 4 Bit, Stereo",
                             "Channels: 2", "Sample rate: 44100", "Duration: 00:00:02.", "Tags: none"})
        EXPECT_NE(result.Output.find(line), std::string::npos) << line << "\n" << result.Output;
    EXPECT_NE(result.Output.find("Frames: 88"), std::string::npos) << result.Output;
    EXPECT_EQ(StoreFiles(TempFolder()), 0);
}

// What a reference tool prints on stdout (soxi warns about extensible float headers on
// stderr, whoever wrote them).
std::string Probe(const std::string& command) {
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    char text[256] = {};
    std::fread(text, 1, sizeof text - 1, pipe);
    ::pclose(pipe);
    return text;
}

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

TEST_F(Cli, InterruptCancelsWithTwoAndLeavesNoStore) {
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
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
        ::execl(TQ_CLI_PATH, TQ_CLI_PATH, "convert", big.c_str(), (dir_ / "out.wav").c_str(), nullptr);
        ::_exit(127);
    }
    // Interrupt once the store exists.
    for (int wait = 0; wait < 5000 && StoreFiles(TempFolder()) == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::kill(child, SIGINT);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(StoreFiles(TempFolder()), 0);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.wav"));
}

} // namespace
} // namespace tq::test
