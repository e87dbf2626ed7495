/*
 * Compares each `tonequill-cli generate` run with the block that the editor's generator command
 * inserts into an empty document of the same rate and channels. `Cases` pairs a command line with
 * a lambda that runs the editor's command using the same values. The parameterised test runs both
 * and compares the samples read back through libsndfile. A separate test checks that values out of
 * range or unknown names are refused with the dialog's message and leave no file.
 */
#include "cli/CliRun.h"
#include "engine/edit/EditCommands.h"
#include "engine/tools/GeneratorCommands.h"
#include "engine/tools/GeneratorFixture.h"
#include "engine/tools/Speech.h"

#include <functional>
#include <gtest/gtest.h>
#include <sndfile.h>

namespace tq::test {
namespace {

struct TWave {
    int Rate = 0;
    int Channels = 0;
    std::vector<int16_t> Values;
};

TWave ReadWave(const std::filesystem::path& file) {
    SF_INFO info{};
    // On failure `sf_open` returns null; the empty `TWave` returned then fails the checks on rate,
    // channels and values.
    SNDFILE* in = sf_open(file.c_str(), SFM_READ, &info);
    if (!in)
        return {};
    TWave wave{info.samplerate, info.channels,
               std::vector<int16_t>(static_cast<size_t>(info.frames * info.channels))};
    // Reads `info.frames` frames, converting them to 16-bit values, into the vector sized as
    // frames times channels.
    sf_readf_short(in, wave.Values.data(), info.frames);
    sf_close(in);
    return wave;
}

struct TGenerateCase {
    const char* name;
    std::string arguments;
    int rate;
    bool stereo;
    std::function<bool(TGeneratorDocument&)> inEditor; // the editor's command with the same values
};

std::vector<TGenerateCase> Cases() {
    return {
        {"Saw", "tone cbTone=3 Frequency=523.25 Duration=0.3 Amplitute=75", 44100, false,
         [](auto& d) {
             // The percent on the command line becomes a fraction for the command: `Amplitute=75`
             // is 0.75.
             return ToneCommand(d.State(), {3, 523.25f, 0.3f, 0.75f});
         }},
        {"SineStereoAt48k", "tone frequency=1000 --duration 0.2 --rate 48000 --channels 2", 48000, true,
         [](auto& d) {
             // No shape or amplitude is given on the command line, so the command gets 0 and 0.1;
             // the tool's defaults must match those.
             return ToneCommand(d.State(), {0, 1000, 0.2f, 0.1f});
         }},
        {"PinkNoiseOfASeed", "noise cbNoise=1 Duration=0.5 Amplitute=50 Seed=42", 44100, false,
         [](auto& d) {
             // The same seed must give the same noise in both runs.
             return NoiseCommand(d.State(), {1, 0.5f, 0.5f, 42});
         }},
        {"Dtmf", "dtmf Sequence=5,9# Tone=0.1 Break=0.1 Pause=0.3 Amplitute=80 --rate 8000", 8000, false,
         [](auto& d) {
             return DtmfCommand(d.State(), {"5,9#", 0.1f, 0.1f, 0.3f, 0.8f});
         }},
        {"Speech", "speech 'Text=Good morning.' TTSvoice=1 TTSvolume=70 --rate 22050 --channels 2", 22050,
         true,
         [](auto& d) {
             // The speech output is rendered to a file in the document's folder at the case's rate
             // and channels, then inserted like a PCM file.
             Speech().SelectVoice(1);
             Speech().SetVolume(70);
             Speech().Speak("Good morning.", d.Dir() / "TTS.wav", 22050, 2);
             return InsertPCMfileCommand(d.State(), d.Dir() / "TTS.wav");
         }},
    };
}

class Generate : public testing::TestWithParam<TGenerateCase> {};

// The file holds the bytes the editor's generator inserts into an empty document of the
// same rate and channels.
TEST_P(Generate, WritesTheEditorsBlock) {
    const TGenerateCase& c = GetParam();
    TTempDir home;
    const auto out = home / "out.wav";
    const TResult run = RunCli(home.Path(), "generate " + Q(out) + " " + c.arguments);
    ASSERT_EQ(run.Status, 0) << run.Output;
    // The document starts empty at the case's rate and channel count, as the tool's output does.
    TGeneratorDocument editor(0, c.stereo, c.rate);
    ASSERT_TRUE(c.inEditor(editor));
    const TWave wave = ReadWave(out);
    EXPECT_EQ(wave.Rate, c.rate);
    EXPECT_EQ(wave.Channels, c.stereo ? 2 : 1);
    // Guards the final comparison: two empty sample vectors would otherwise compare equal.
    ASSERT_FALSE(wave.Values.empty());
    EXPECT_EQ(wave.Values, editor.Values());
}

// The case's name becomes the test name, so each name must be a valid identifier with no spaces.
INSTANTIATE_TEST_SUITE_P(Kinds, Generate, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A value the dialog would not let through is refused with the dialog's message, and no
// file is written.
TEST(GenerateRefusals, NameTheRangeAndWriteNothing) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"tone Frequency=0", "Allowable values Frequency (0.01-2000) Hz"},
        {"tone cbTone=3 Frequency=7999", "Allowable values Frequency (0.01-2000) Hz"},
        {"noise Duration=0", "Allowable values 0.005-600"},
        {"dtmf Tone=5", "Allowable values 0.1 - 2"},
        {"tone Amplitute=0", "Allowable values 1-100"},
        {"tone Colour=red", "\"Colour\" is no setting of tone"},
        {"chirp", "usage:"},
    };
    for (const auto& [arguments, message] : cases) {
        TTempDir home;
        const auto out = home / "out.wav";
        // Each case gets `--rate 8000` appended and runs in its own home, so refusals do not share
        // state.
        const TResult run = RunCli(home.Path(), "generate " + Q(out) + " " + arguments + " --rate 8000");
        EXPECT_EQ(run.Status, 1) << arguments;
        EXPECT_NE(run.Output.find(message), std::string::npos) << arguments << ": " << run.Output;
        // A refusal must come before the output file is created.
        EXPECT_FALSE(std::filesystem::exists(out)) << arguments;
    }
}

} // namespace
} // namespace tq::test
