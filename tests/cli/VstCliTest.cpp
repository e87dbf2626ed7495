/*
 * Checks the CLI's apply --plugin and vst-scan against the editor's own VST host. Signal and
 * WritePcm16 make a stereo 16-bit wave, ReadPcm16 reads the data chunk back, and InEditor runs the
 * same plug-in with the same parameters over the same selection through the editor's effect path,
 * so the CLI's output can be compared value by value. Further tests use a fixture shell library
 * whose sub-plug-ins scale by known gains, refusals that must write no output, and a scan that has
 * to survive a library crashing on open.
 */
#include "cli/CliRun.h"
#include "engine/vsthost/FaultyPlugIn.h"
#include "engine/codec/RiffStreams.h"
#include "engine/document/Stream.h"
#include "engine/edit/EditFixture.h"
#include "engine/effects/EffectKinds.h"
#include "engine/effects/VSTplugin.h"
#include "engine/vsthost/VstHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tq::test {
namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;

// Sample i belongs to frame i / 2; the right channel (odd i) is shifted by 17 steps so the
// channels differ, and the amplitude of 20000 stays within int16.
std::vector<int16_t> Signal(int64_t frames) {
    std::vector<int16_t> values(static_cast<size_t>(frames * 2));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int16_t>(20000 * std::sin(0.03 * static_cast<double>(i / 2 + i % 2 * 17)));
    return values;
}

void WritePcm16(const fs::path& file, const std::vector<int16_t>& values) {
    THandleStream stream(file, fmCreate);
    TdeRIFFAudioWriter writer(stream);
    writer.Format = PcmFormat(2, kRate, 16);
    writer.WriteData(values.data(), static_cast<int64_t>(values.size() * 2));
    writer.Complete();
}

std::vector<int16_t> ReadPcm16(const fs::path& file) {
    THandleStream stream(file, fmOpenRead);
    TdeRIFFAudioReader reader(stream);
    // DataSize is in bytes, two per sample.
    std::vector<int16_t> values(static_cast<size_t>(reader.DataSize() / 2));
    reader.ReadData(values.data(), reader.DataSize());
    return values;
}

class VstCli : public ::testing::Test {
protected:
    TTempDir dir_;
    fs::path home_ = dir_ / "home";
};

// The editor's Apply of the plug-in with the same values over the same selection.
std::vector<int16_t> InEditor(const std::vector<int16_t>& values, const fs::path& library,
                              const std::vector<std::pair<int32_t, float>>& parameters, int64_t start, int64_t end,
                              uint8_t channel) {
    TEditDocument document(1, true);
    document.SetValues(values);
    // With an end of 0 nothing is selected, as in a CLI run without --start and --end.
    if (end > 0)
        document.Select(start, end, channel);
    TVstHost host;
    TVstPlugIn& plugIn = host.AddPlugIn();
    plugIn.DLLFileName = library;
    plugIn.Open();
    for (const auto& [index, value] : parameters)
        plugIn.SetParameter(index, value);
    Tdsp dsp;
    // RunEffect must succeed, and the plug-in's output replaces the document's values.
    EXPECT_TRUE(RunEffect(document.State(), std::make_unique<TVSTplugin>(document.State(), dsp, plugIn)));
    return document.Values();
}

TEST_F(VstCli, ApplyWithAPlugInGivesTheBytesOfTheEditorsApply) {
    // 2 * 44100 + 77 = 88277 frames.
    const int64_t frames = 2 * kRate + 77;
    const auto values = Signal(frames);
    WritePcm16(dir_ / "in.wav", values);
    const struct {
        const char* Library;
        std::string Arguments;
        std::vector<std::pair<int32_t, float>> Parameters;
        int64_t Start, End;
        uint8_t Channel;
    } cases[] = {
        {"/usr/lib/vst/MVerb-vst.so", "1=0.7 2=0.25", {{1, 0.7f}, {2, 0.25f}}, 0, 0, kChannelBoth},
        {"/usr/lib/vst/3BandEQ-vst.so", "0=0.1 --start 0.5 --end 1.25 --channel right", {{0, 0.1f}},
         kRate / 2, kRate * 5 / 4, kChannelRight},
    };
    // In the second case --start 0.5 and --end 1.25 are frames 22050 and 55125, which the editor
    // selects on the right channel only.
    for (const auto& c : cases) {
        // The libraries are installed on the system, and the message names the script that
        // installs them.
        ASSERT_TRUE(fs::exists(c.Library)) << c.Library << " missing: run scripts/setup.sh";
        const auto out = dir_ / "out.wav";
        const TResult result = RunCli(home_, "apply " + Q(dir_ / "in.wav") + " " + Q(out) + " --plugin " +
                                                 Q(c.Library) + " " + c.Arguments);
        ASSERT_EQ(result.Status, 0) << c.Library << ": " << result.Output;
        const auto expected = InEditor(values, c.Library, c.Parameters, c.Start, c.End, c.Channel);
        // The plug-in must change the signal, so that matching the editor does not just mean both
        // passed the input through.
        EXPECT_NE(expected, values) << c.Library;
        EXPECT_EQ(ReadPcm16(out), expected) << c.Library;
    }
}

// --shell picks the sub-plug-in of a shell library by the name vst-scan prints.
TEST_F(VstCli, ApplyRunsTheShellsSubPlugInNamed) {
    const auto values = Signal(9000);
    WritePcm16(dir_ / "in.wav", values);
    const fs::path shell = fs::path(FAULTY_FOLDER) / "Shell.so";
    for (const TFixtureShellPlugIn& plugIn : kShellPlugIns) {
        const auto out = dir_ / "out.wav";
        const TResult result = RunCli(home_, "apply " + Q(dir_ / "in.wav") + " " + Q(out) + " --plugin " + Q(shell) +
                                                 " --shell " + Q(plugIn.Name));
        ASSERT_EQ(result.Status, 0) << plugIn.Name << ": " << result.Output;
        const auto applied = ReadPcm16(out);
        ASSERT_EQ(applied.size(), values.size());
        // Each output sample is the input times the sub-plug-in's gain, rounded to the nearest
        // integer.
        for (size_t i = 0; i < values.size(); ++i)
            ASSERT_EQ(applied[i], std::lround(values[i] * plugIn.Gain)) << plugIn.Name << " value " << i;
    }
}

// Every refusal must exit with 1, print exactly its message and create no output file. The cases
// cover a missing library, a value outside 0 to 1 or an index that is not a number, an index equal
// to the parameter count, effects before or after --plugin, a sub-plug-in the shell lacks, and
// --shell without --plugin.
TEST_F(VstCli, ApplyRefusalsSayWhyAndWriteNothing) {
    WritePcm16(dir_ / "in.wav", Signal(1000));
    const auto out = dir_ / "out.wav";
    const std::string files = Q(dir_ / "in.wav") + " " + Q(out) + " ";
    const std::string mverb = "/usr/lib/vst/MVerb-vst.so";
    const std::string shell = Q(fs::path(FAULTY_FOLDER) / "Shell.so");
    const struct {
        std::string Arguments;
        std::string Message;
    } cases[] = {
        {"--plugin /nonexistent.so", "/nonexistent.so: File /nonexistent.so does not exists\n"},
        {"--plugin " + mverb + " 0=1.5",
         "A plug-in parameter is INDEX=VALUE with a value from 0 to 1, not \"0=1.5\"\n"},
        {"--plugin " + mverb + " x=0.5", "A plug-in parameter is INDEX=VALUE with a value from 0 to 1, not \"x=0.5\"\n"},
        {"--plugin " + mverb + " 9=0.5", "The plug-in has 9 parameters; there is no parameter 9\n"},
        {"--plugin " + mverb + " invert", "--plugin runs a plug-in alone; \"invert\" cannot follow it\n"},
        {"invert --plugin " + mverb, "--plugin runs a plug-in alone, without effects\n"},
        {"--plugin " + shell + " --shell Gamma",
         fs::path(FAULTY_FOLDER).string() + "/Shell.so: The shell offers no sub-plug-in \"Gamma\"\n"},
        {"invert --shell Gamma", "--shell picks a sub-plug-in of the shell library given by --plugin\n"},
    };
    for (const auto& c : cases) {
        const TResult result = RunCli(home_, "apply " + files + c.Arguments);
        EXPECT_EQ(result.Status, 1) << c.Arguments;
        EXPECT_EQ(result.Output, c.Message) << c.Arguments;
        EXPECT_FALSE(fs::exists(out)) << c.Arguments;
    }
}

// Copies a nested library, one that crashes on open and the fixture shell into one folder. The
// crashing one is listed as skipped with its signal, each of the shell's sub-plug-ins gets its own
// line with its name, and the nested library is found too.
TEST_F(VstCli, ScanListsWhatTheEditorFindsAndSkipsACrashingLibrary) {
    const fs::path folder = dir_ / "plugins";
    fs::create_directories(folder / "sub");
    fs::copy_file("/usr/lib/vst/MaFreeverb-vst.so", folder / "sub" / "freeverb.so");
    fs::copy_file(fs::path(FAULTY_FOLDER) / "CrashOnOpen.so", folder / "crash.so");
    fs::copy_file(fs::path(FAULTY_FOLDER) / "Shell.so", folder / "shell.so");
    // This prefix sets VST_PATH for the CLI run to the test folder.
    const std::string only = "VST_PATH=" + Q(folder) + " ";
    const TResult result = RunCli(home_, "vst-scan --plugin-dir " + Q(folder), only);
    EXPECT_EQ(result.Status, 0) << result.Output;
    const std::string shell = (folder / "shell.so").string();
    EXPECT_EQ(result.Output, "skipped\t" + (folder / "crash.so").string() + "\tended by signal 11 (Segmentation fault)\n" +
                                 "Alpha Halver - Shellmaker\t" + shell + "\tAlpha Halver\n" +
                                 "Beta Inverter - Shellmaker\t" + shell + "\tBeta Inverter\n" +
                                 "MaFreeverb - DISTRHO\t" + (folder / "sub" / "freeverb.so").string() + "\n");
    // The second run answers from the cache in the settings folder.
    EXPECT_TRUE(fs::exists(home_ / "Tonequill" / "VstPlugins.cache"));
    EXPECT_EQ(RunCli(home_, "vst-scan --plugin-dir " + Q(folder), only).Output, result.Output);
}

} // namespace
} // namespace tq::test
