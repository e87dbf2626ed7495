/*
 * Checks that `tonequill-cli apply` writes exactly the samples the editor's own effect run gives.
 * Each test writes a 16-bit WAVE with `WritePcm16` and runs the tool on it. It replays the same
 * effects on an in-memory `TEditDocument` through `InEditor`, reads the tool's output back with
 * `ReadPcm16`, and compares the samples. Other tests cover the effect list printed by `--list`,
 * cancelling by signal and refusals. Each of these also checks that no store file or hidden
 * pending output stays behind in the temp folder under `home_`.
 */
#include "cli/CliRun.h"
#include "engine/codec/RiffStreams.h"
#include "engine/document/Stream.h"
#include "engine/edit/EditFixture.h"
#include "engine/effects/EffectKinds.h"

#include <cmath>
#include <csignal>
#include <gtest/gtest.h>
#include <vector>

namespace tq::test {
namespace {

constexpr int kRate = 44100;

// A sine with some noise at nearly full scale, so that clipping and rounding show.
std::vector<int16_t> Signal(int channels, int64_t frames) {
    // One value per channel per frame, interleaved, so a stereo signal of `frames` frames holds `2
    // * frames` values.
    std::vector<int16_t> values(static_cast<size_t>(frames * channels));
    uint32_t noise = 7;
    for (size_t i = 0; i < values.size(); ++i) {
        // A linear congruential step; `uint32_t` arithmetic wraps modulo 2^32, so the sequence is
        // the same on every run and the expected bytes are reproducible.
        noise = noise * 1664525u + 1013904223u;
        const double tone =
            std::sin(2 * M_PI * 440.0 * static_cast<double>(i / channels + i % channels * 31) / kRate);
        // `noise >> 25` lies in 0..127, so the noise adds -64..63 to a tone of at most ±30000; the
        // sum stays within -30064..30063 and fits `int16_t`.
        values[i] = static_cast<int16_t>(30000 * tone + static_cast<int>(noise >> 25) - 64);
    }
    return values;
}

void WritePcm16(const std::filesystem::path& file, int channels, const std::vector<int16_t>& values) {
    THandleStream stream(file, fmCreate);
    TdeRIFFAudioWriter writer(stream);
    writer.Format = PcmFormat(channels, kRate, 16);
    // The size is in bytes: two per 16-bit value.
    writer.WriteData(values.data(), static_cast<int64_t>(values.size() * 2));
    // Must run after the data so the RIFF sizes in the header match what was written.
    writer.Complete();
}

struct TPcm16 {
    uint32_t Rate = 0;
    std::vector<int16_t> Values;
};

TPcm16 ReadPcm16(const std::filesystem::path& file) {
    THandleStream stream(file, fmOpenRead);
    TdeRIFFAudioReader reader(stream);
    TPcm16 wave{reader.Format().SamplesPerSec(),
                std::vector<int16_t>(static_cast<size_t>(reader.DataSize() / 2))};
    reader.ReadData(wave.Values.data(), reader.DataSize());
    return wave;
}

// An effect as the editor's OK runs it: the kind, the positions, the document's range.
struct TEditorEffect {
    const char* Name;
    std::vector<int> Positions;
};

class Apply : public ::testing::Test {
protected:
    // `RunCli` and `StartCli` point `XDG_CONFIG_HOME` at `home_`, so the tool's temp folder and
    // its store files end up here.
    std::filesystem::path TempFolder() const { return home_ / "Tonequill" / "Temp"; }

    // What the editor makes of values with the effects applied in order over the frames
    // [start, end) of channel (nothing selected when end is 0).
    std::vector<int16_t> InEditor(bool stereo, const std::vector<int16_t>& values,
                                  const std::vector<TEditorEffect>& effects, int64_t start = 0,
                                  int64_t end = 0, uint8_t channel = kChannelBoth) {
        TEditDocument document(1, stereo);
        document.SetValues(values);
        // A selection is made only when `end` is positive; with `end` 0 the effects run over the
        // whole document.
        if (end > 0)
            document.Select(start, end, channel);
        Tdsp dsp;
        for (const auto& effect : effects) {
            const TEffectKind* kind = FindEffectKind(effect.Name);
            EXPECT_TRUE(kind) << effect.Name;
            // Stops with an empty result so the later comparison fails, instead of dereferencing a
            // null kind.
            if (!kind)
                return {};
            EXPECT_TRUE(
                RunEffect(document.State(), CreateEffect(*kind, document.State(), dsp, effect.Positions)));
        }
        // Effects run one after another on the same document state, so each sees the result of the
        // one before.
        return document.Values();
    }

    TTempDir dir_;
    // Built from `dir_`, which is declared first and so is constructed first.
    std::filesystem::path home_ = dir_ / "home";
};

TEST_F(Apply, GivesTheBytesOfTheEditorsApply) {
    // 132423 frames; the 123 past three whole seconds leave a last block that is not full.
    const int64_t frames = 3 * kRate + 123; // a partial last block
    const auto stereo = Signal(2, frames);
    const auto mono = Signal(1, frames);
    WritePcm16(dir_ / "stereo.wav", 2, stereo);
    WritePcm16(dir_ / "mono.wav", 1, mono);
    const struct {
        const char* Name;
        bool Stereo;
        std::string Arguments;
        std::vector<TEditorEffect> Effects;
        int64_t Start, End;
        uint8_t Channel;
        // False only where the effect must leave the samples as they were, as `Vol=100` does.
        bool Changes = true;
        // Differs from `kRate` only where the effect changes the rate, as `resample` does.
        uint32_t Rate = kRate; // of the output
    } cases[] = {
        {"whole stereo file", true, "volume Vol=150", {{"volume", {150}}}, 0, 0, kChannelBoth},
        {"defaults: Vol=100 leaves the file as it was",
         false,
         "volume",
         {{"volume", {100}}},
         0,
         0,
         kChannelBoth,
         false},
        {"range of the right channel",
         true,
         "volume Vol=35 --start 0.5 --end 1.25 --channel right",
         {{"volume", {35}}},
         kRate / 2,
         kRate * 5 / 4,
         kChannelRight},
        {"range to the end of a mono file",
         false,
         "--start 2 invert",
         {{"invert", {}}},
         2 * kRate,
         frames,
         kChannelLeft},
        {"left channel of the whole file",
         true,
         "invert --channel left",
         {{"invert", {}}},
         0,
         frames,
         kChannelLeft},
        {"echo with its tail",
         true,
         "echo tbarDelay=500 tbarFactor=3000",
         {{"echo", {500, 3000}}},
         0,
         0,
         kChannelBoth},
        {"low-pass over a range",
         false,
         "lowpass Cutoff=1000 --start 1 --end 2",
         {{"lowpass", {1000}}},
         kRate,
         2 * kRate,
         kChannelLeft},
        {"chorus on the left channel, defaults",
         true,
         "chorus --channel left",
         {{"chorus", {10, 10, 10, 10, 0, 10, 1}}},
         0,
         frames,
         kChannelLeft},
        {"tempo over a range, the file grows",
         true,
         "tempo tbarTempo=700 --start 0.5 --end 1.5",
         {{"tempo", {700}}},
         kRate / 2,
         kRate * 3 / 2,
         kChannelBoth},
        {"resample to half the rate",
         false,
         "resample Rate=22050",
         {{"resample", {22050}}},
         0,
         0,
         kChannelBoth,
         true,
         22050},
        {"DC offset by hand, clipped",
         true,
         "dcoffset AutoDC=0 offsetVal=3000",
         {{"dcoffset", {0, 1, 3000}}},
         0,
         0,
         kChannelBoth},
    };
    // Every case writes to the same `out.wav`, so each run replaces the previous case's output.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto out = dir_ / "out.wav";
        const auto& values = c.Stereo ? stereo : mono;
        const TResult result = RunCli(home_, "apply " + Q(dir_ / (c.Stereo ? "stereo.wav" : "mono.wav")) +
                                                 " " + Q(out) + " " + c.Arguments);
        ASSERT_EQ(result.Status, 0) << result.Output;
        // `Start` and `End` are frames, matching the seconds on the command line: `--start 0.5
        // --end 1.25` is frames 22050 to 55125 at 44100 Hz.
        const auto expected = InEditor(c.Stereo, values, c.Effects, c.Start, c.End, c.Channel);
        // Guards each case against passing vacuously: an effect that should change the signal
        // must, and the `Vol=100` case must not.
        EXPECT_EQ(expected != values, c.Changes);
        const TPcm16 written = ReadPcm16(out);
        EXPECT_EQ(written.Values, expected);
        EXPECT_EQ(written.Rate, c.Rate);
    }
    // Checked once after every case has run, so no run may leave a `.wfc` store behind.
    EXPECT_EQ(StoreFiles(TempFolder()), 0);
}

// Walks the list, so effects added later are covered by themselves.
TEST_F(Apply, RunsEveryEffectOfTheListWithItsDefaultsAsTheEditorDoes) {
    const auto values = Signal(2, kRate / 2);
    WritePcm16(dir_ / "in.wav", 2, values);
    // Each kind runs with no parameters on the command line, and the editor side gets
    // `DefaultPositions(kind)`, so the tool's defaults must equal the editor's.
    for (const auto& kind : EffectKinds()) {
        SCOPED_TRACE(kind.CliName);
        const auto out = dir_ / "out.wav";
        const TResult result =
            RunCli(home_, "apply " + Q(dir_ / "in.wav") + " " + Q(out) + " " + kind.CliName);
        ASSERT_EQ(result.Status, 0) << result.Output;
        EXPECT_EQ(ReadPcm16(out).Values, InEditor(true, values, {{kind.CliName, DefaultPositions(kind)}}));
    }
}

TEST_F(Apply, RunsSeveralEffectsInTheOrderGiven) {
    const auto values = Signal(2, kRate);
    WritePcm16(dir_ / "in.wav", 2, values);
    const std::vector<TEditorEffect> effects = {{"volume", {40}}, {"invert", {}}, {"volume", {300}}};
    const TResult result = RunCli(home_, "apply " + Q(dir_ / "in.wav") + " " + Q(dir_ / "out.wav") +
                                             " volume Vol=40 invert volume Vol=300");
    ASSERT_EQ(result.Status, 0) << result.Output;
    const auto expected = InEditor(true, values, effects);
    EXPECT_EQ(ReadPcm16(dir_ / "out.wav").Values, expected);
    // Replaying the three effects in reverse must give other samples; otherwise this signal could
    // not tell whether the tool kept the given order.
    EXPECT_NE(InEditor(true, values, {effects[2], effects[1], effects[0]}), expected)
        << "the order of the effects matters for this signal";
}

TEST_F(Apply, ListsEveryEffectWithItsParametersRangesAndDefaults) {
    const TResult result = RunCli(home_, "apply --list");
    ASSERT_EQ(result.Status, 0) << result.Output;
    ASSERT_FALSE(EffectKinds().empty());
    for (const auto& kind : EffectKinds()) {
        SCOPED_TRACE(kind.CliName);
        // Each kind must have a header line of the form `name  (Caption)` ending in a newline.
        EXPECT_NE(result.Output.find(std::string(kind.CliName) + "  (" + kind.CommandCaption + ")\n"),
                  std::string::npos)
            << result.Output;
        // Each parameter needs a line with its key, default, `min..max` range and quoted caption,
        // separated by two spaces.
        for (const auto& parameter : kind.Parameters)
            EXPECT_NE(result.Output.find(
                          "  " + std::string(parameter.Key) + "=" + std::to_string(parameter.Default) + "  " +
                          std::to_string(parameter.Minimum) + ".." + std::to_string(parameter.Maximum) +
                          "  \"" + parameter.Caption + "\""),
                      std::string::npos)
                << parameter.Key;
    }
}

// Ctrl+C, SIGTERM or SIGHUP while the effects run: no output, no store, exit code 2.
TEST_F(Apply, ASignalWhileTheEffectsRunCancels) {
    // 180 seconds of stereo, about 31.7 MB of samples, so the effects are still running when the
    // signal arrives.
    WritePcm16(dir_ / "long.wav", 2, Signal(2, 180 * kRate));
    const auto out = dir_ / "out.wav";
    const auto effectStarted = [&] {
        std::error_code error;
        // The `error_code` overload keeps the walk from throwing while the temp folder does not
        // exist yet; the lambda then returns false and `WaitFor` polls again.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(TempFolder(), error))
            if (entry.path().filename().string().ends_with("_1.wfc"))
                return true;
        return false;
    };
    // Arguments go straight to `execv` with no shell between, so paths need no quoting here.
    const pid_t child = StartCli(home_, {"apply", dir_ / "long.wav", out, "volume", "Vol=50", "invert"});
    ASSERT_TRUE(WaitFor(effectStarted));
    ::kill(child, SIGTERM);
    // `WaitExit` returns the negative signal number when the signal itself ended the process, so 2
    // means the tool caught SIGTERM and exited on its own.
    EXPECT_EQ(WaitExit(child), 2);
    EXPECT_FALSE(std::filesystem::exists(out));
    // Hidden files in the output folder are pending outputs; none may remain after the cancel.
    EXPECT_EQ(HiddenFiles(dir_.Path()), 0);
    EXPECT_EQ(StoreFiles(TempFolder()), 0);
}

// Every refusal exits with 1 and its message, before anything is written: an OUT that
// exists keeps its content, no store stays behind.
TEST_F(Apply, RefusalsExitWithOneAndLeaveTheOutputAsItWas) {
    WritePcm16(dir_ / "stereo.wav", 2, Signal(2, kRate));
    WritePcm16(dir_ / "mono.wav", 1, Signal(1, kRate));
    const auto out = dir_ / "out.wav";
    const std::string stereo = Q(dir_ / "stereo.wav") + " " + Q(out) + " ";
    const std::string mono = Q(dir_ / "mono.wav") + " " + Q(out) + " ";
    const struct {
        const char* Name;
        std::string Arguments;
        std::string Message;
    } cases[] = {
        {"unknown effect", stereo + "loudness",
         "Unknown effect \"loudness\" (tonequill-cli apply --list names them)\n"},
        {"unknown key", stereo + "volume Volume=50",
         "volume has no parameter \"Volume\"; its parameters: Vol\n"},
        {"key of an effect without parameters", stereo + "invert Vol=50",
         "invert has no parameter \"Vol\"; its parameters: none\n"},
        {"above the range", stereo + "volume Vol=401",
         "volume: Vol takes a whole number in 5..400, not \"401\"\n"},
        {"below the range", stereo + "volume Vol=4",
         "volume: Vol takes a whole number in 5..400, not \"4\"\n"},
        {"not a whole number", stereo + "volume Vol=50.5",
         "volume: Vol takes a whole number in 5..400, not \"50.5\"\n"},
        {"parameter before any effect", stereo + "Vol=50 volume", "\"Vol=50\" comes before any effect\n"},
        {"no effect", stereo, "usage: tonequill-cli apply IN OUT EFFECT"},
        {"channel of a mono file", mono + "invert --channel left",
         "--channel needs a stereo file; \"" + (dir_ / "mono.wav").string() + "\" is mono\n"},
        {"cut-off above half the file's rate", stereo + "lowpass Cutoff=" + std::to_string(kRate / 2 + 1),
         "lowpass: Cutoff takes a whole number in 0.." + std::to_string(kRate / 2) + ", not \"" +
             std::to_string(kRate / 2 + 1) + "\"\n"},
        {"effect the file does not allow", mono + "volume swap",
         "swap: Swap Channels needs a stereo document\n"},
        {"unknown channel", stereo + "invert --channel both",
         "--channel takes left or right, not \"both\"\n"},
        {"negative start", stereo + "invert --start -1", "--start takes seconds (0 or more), not \"-1\"\n"},
        {"empty range", stereo + "invert --start 0.5 --end 0.5",
         "The range from --start to --end is empty in \"" + (dir_ / "stereo.wav").string() + "\"\n"},
        {"start past the end", stereo + "invert --start 5",
         "The range from --start to --end is empty in \"" + (dir_ / "stereo.wav").string() + "\"\n"},
        {"unknown option", stereo + "invert --gain 3", "Unknown option \"--gain\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Rewritten before each case so every refusal is checked against known content in an
        // existing `OUT`.
        test::WriteAll(out, "the user's file");
        const TResult result = RunCli(home_, "apply " + c.Arguments);
        EXPECT_EQ(result.Status, 1);
        // `rfind` at position 0 finds the message only at the start, so the output must begin with
        // it.
        EXPECT_EQ(result.Output.rfind(c.Message, 0), 0u) << result.Output;
        const auto kept = ReadAll(out);
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "the user's file");
        // A refusal must come before a pending hidden output is created.
        EXPECT_EQ(HiddenFiles(dir_.Path()), 0);
    }
    EXPECT_EQ(StoreFiles(TempFolder()), 0);
}

} // namespace
} // namespace tq::test
