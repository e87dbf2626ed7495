#include "engine/tools/Speech.h"

#include "GeneratorFixture.h"
#include "engine/edit/EditCommands.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sndfile.h>

namespace tq::test {
namespace {

SF_INFO FileInfo(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* in = sf_open(file.c_str(), SFM_READ, &info);
    EXPECT_NE(in, nullptr) << file;
    if (in)
        sf_close(in);
    return info;
}

double Rms(const std::vector<int16_t>& values) {
    double sum = 0;
    for (int16_t v : values)
        sum += static_cast<double>(v) * v;
    return values.empty() ? 0 : std::sqrt(sum / static_cast<double>(values.size()));
}

TEST(Speech, FileRateIsTheDocumentsWhenListedElseSixteenKilohertz) {
    for (int32_t rate : {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000})
        EXPECT_EQ(SpeechFileRate(rate), rate);
    for (int32_t rate : {96000, 44000, 1000})
        EXPECT_EQ(SpeechFileRate(rate), 16000) << rate;
}

// A short text spoken in two voices into a stereo document at 44.1 kHz: the file is in
// the document's rate and channels, the insert is speech of plausible length in both
// channels, and undo and redo remove and bring back exactly that block.
TEST(Speech, TwoVoicesSpeakIntoTheDocument) {
    const auto voices = Speech().Voices();
    ASSERT_GE(voices.size(), 2u);
    for (size_t voice : {size_t{0}, voices.size() - 1}) {
        SCOPED_TRACE(voices[voice]);
        TGeneratorDocument doc(100, true);
        doc.State().SetCursor(50);
        const auto before = doc.Values();
        const auto wave = doc.Dir() / "TTS.wav";
        Speech().SelectVoice(voice);
        Speech().SetVolume(90);
        Speech().Speak("Hello, this is a test.", wave, 44100, 2);
        const SF_INFO info = FileInfo(wave);
        EXPECT_EQ(info.samplerate, 44100);
        EXPECT_EQ(info.channels, 2);

        ASSERT_TRUE(InsertPCMfileCommand(doc.State(), wave));
        const int64_t frames = doc.State().SampleCount() - 100;
        EXPECT_GT(frames, 44100 / 2);
        EXPECT_LT(frames, 44100 * 5);
        const auto left = doc.Channel(50, frames, 0);
        EXPECT_EQ(left, doc.Channel(50, frames, 1));
        EXPECT_GT(Rms(left), 300);
        const auto after = doc.Values();
        ASSERT_TRUE(doc.State().Undo());
        EXPECT_EQ(doc.Values(), before);
        ASSERT_TRUE(doc.State().Redo());
        EXPECT_EQ(doc.Values(), after);
    }
}

// A rate the table does not list gets a 16 kHz file that the insert brings to the
// document's rate; an empty text gives a file without speech and inserts nothing.
TEST(Speech, OtherRatesGoThroughSixteenKilohertz) {
    TGeneratorDocument doc(10, false, 96000);
    const auto wave = doc.Dir() / "TTS.wav";
    Speech().SelectVoice(0);
    Speech().Speak("One two three.", wave, 96000, 1);
    const SF_INFO info = FileInfo(wave);
    EXPECT_EQ(info.samplerate, 16000);
    EXPECT_EQ(info.channels, 1);
    ASSERT_TRUE(InsertPCMfileCommand(doc.State(), wave));
    EXPECT_NEAR(static_cast<double>(doc.State().SampleCount() - 10), static_cast<double>(info.frames) * 6,
                64);

    Speech().Speak("", wave, 96000, 1);
    EXPECT_EQ(FileInfo(wave).frames, 0);
}

// Louder is louder: the volume reaches the synthesiser.
TEST(Speech, VolumeScalesTheSpeech) {
    test::TTempDir dir;
    std::vector<double> levels;
    for (int volume : {20, 100}) {
        Speech().SelectVoice(0);
        Speech().SetVolume(volume);
        Speech().Speak("Volume.", dir / "v.wav", 22050, 1);
        SF_INFO info{};
        SNDFILE* in = sf_open((dir / "v.wav").c_str(), SFM_READ, &info);
        ASSERT_NE(in, nullptr);
        std::vector<int16_t> values(static_cast<size_t>(info.frames));
        sf_readf_short(in, values.data(), info.frames);
        sf_close(in);
        levels.push_back(Rms(values));
    }
    EXPECT_GT(levels[1], levels[0] * 2);
}

} // namespace
} // namespace tq::test
