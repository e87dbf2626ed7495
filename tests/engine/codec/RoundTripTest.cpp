/*
 * Runs round-trip tests between the codec back end and the sox and ffmpeg command-line tools, once
 * for each WAVE encoding in kCases. In one direction the reference tool encodes a generated 16-bit
 * source and TOpened loads the result. In the other, the source is saved with a format from
 * FindWritableFormat and then reloaded. Both directions end in ExpectSameDecode, which compares
 * sample for sample with sox's decode, or checks correlation with the source for MP3. SetUp writes
 * source.wav into dir_ before each test.
 */
#include "CodecSupport.h"

#include "engine/codec/BackEnd.h"
#include "engine/codec/FormatChooser.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tq::test {
namespace {

constexpr uint32_t kRate = 8000;
// That is 24123 frames; the partial last block is what the length checks after a reload exercise.
constexpr size_t kFrames = 8000 * 3 + 123; // not a whole number of codec blocks

// How far a lossy decode follows the reference: the best normalised correlation over
// small lags (encoders and decoders of MPEG audio differ in delay).
double BestCorrelation(const std::vector<int16_t>& a, const std::vector<int16_t>& b, int channels) {
    double best = 0.0;
    // Lags run over ±2400 frames (0.3 s at 8000 Hz), one frame at a time. Each lag is multiplied
    // by channels so that interleaved samples stay matched to their own channel.
    for (int lag = -2400; lag <= 2400; lag += 1) {
        double ab = 0, aa = 0, bb = 0;
        // Comparison starts 4000 frames into a, so the first half second does not count.
        for (size_t i = 4000 * static_cast<size_t>(channels); i < a.size(); ++i) {
            const auto j = static_cast<int64_t>(i) + static_cast<int64_t>(lag) * channels;
            if (j < 0 || j >= static_cast<int64_t>(b.size()))
                continue;
            ab += a[i] * static_cast<double>(b[static_cast<size_t>(j)]);
            aa += a[i] * static_cast<double>(a[i]);
            bb += b[static_cast<size_t>(j)] * static_cast<double>(b[static_cast<size_t>(j)]);
        }
        // Lags where either side has no overlap or only silence are skipped instead of dividing by
        // zero; if none qualify, best stays 0.0.
        if (aa > 0 && bb > 0)
            best = std::max(best, ab / std::sqrt(aa * bb));
    }
    return best;
}

struct TCodecCase {
    const char* Format;    // our name in the chooser
    int Channels;
    const char* Make;      // how the reference tool writes this encoding
    bool Lossless;         // decoding gives back the 16-bit source exactly
    bool Mpeg;             // decoders differ: compared by correlation with ffmpeg
};

// gtest uses this to name the parameter when a test fails.
void PrintTo(const TCodecCase& c, std::ostream* out) { *out << c.Format << ", " << c.Channels << " channel(s)"; }

// ima-adpcm and ms-adpcm appear twice, once for each tool, so each channel count is checked
// against a different reference encoder.
const TCodecCase kCases[] = {
    {"pcm8", 1, "sox {in} -e unsigned -b 8 {out}", false, false},
    {"pcm16", 2, "sox {in} -b 16 {out}", true, false},
    {"pcm24", 2, "ffmpeg -v quiet -y -i {in} -c:a pcm_s24le {out}", true, false},
    {"pcm32", 1, "sox {in} -e signed -b 32 {out}", true, false},
    {"float32", 2, "sox {in} -e floating-point -b 32 {out}", true, false},
    {"float64", 1, "sox {in} -e floating-point -b 64 {out}", true, false},
    {"pcm24-ext", 2, "sox {in} -b 24 {out}", true, false},
    {"float32-ext", 1, "ffmpeg -v quiet -y -i {in} -c:a pcm_f32le {out}", true, false},
    {"alaw", 2, "sox {in} -e a-law {out}", false, false},
    {"mulaw", 1, "sox {in} -e u-law {out}", false, false},
    {"ima-adpcm", 2, "sox {in} -e ima-adpcm {out}", false, false},
    {"ima-adpcm", 1, "ffmpeg -v quiet -y -i {in} -c:a adpcm_ima_wav {out}", false, false},
    {"ms-adpcm", 2, "sox {in} -e ms-adpcm {out}", false, false},
    {"ms-adpcm", 1, "ffmpeg -v quiet -y -i {in} -c:a adpcm_ms {out}", false, false},
    {"gsm610", 1, "sox {in} -e gsm-full-rate {out}", false, false},
    {"mp3", 2, "ffmpeg -v quiet -y -i {in} -c:a libmp3lame -b:a 64k {out}", false, true},
};

// Replaces the first {in} and the first {out}. Every Make pattern must hold both; otherwise find
// returns npos, and replace throws std::out_of_range.
std::string Expand(std::string command, const std::filesystem::path& in, const std::filesystem::path& out) {
    command.replace(command.find("{in}"), 4, Quoted(in));
    command.replace(command.find("{out}"), 5, Quoted(out));
    return command;
}

class RoundTrip : public ::testing::TestWithParam<TCodecCase> {
protected:
    // Each test gets a fresh temp directory and a source.wav with the case's channel count.
    void SetUp() override {
        source_ = TestSignal(GetParam().Channels, kFrames, kRate);
        WritePcm16(dir_ / "source.wav", GetParam().Channels, kRate, source_);
    }

    // Our decode against the reference tool's decode of the same file.
    void ExpectSameDecode(const std::filesystem::path& file, const std::vector<int16_t>& ours) {
        const int channels = GetParam().Channels;
        // MP3 samples are not compared index by index. Both our decode and ffmpeg's must correlate
        // above 0.98 with the source at some lag.
        if (GetParam().Mpeg) {
            EXPECT_GT(BestCorrelation(source_, ours, channels), 0.98);
            EXPECT_GT(BestCorrelation(source_, FfmpegDecode(file, dir_ / "ref.raw"), channels), 0.98);
            return;
        }
        const auto reference = SoxDecode(file, dir_ / "ref.raw");
        ASSERT_FALSE(reference.empty());
        // ADPCM and GSM files end in a whole block: sox decodes its padding too, we stop
        // where the "fact" chunk says the source ended (or where the data ends without
        // one); every sample we give is sox's.
        ASSERT_LE(ours.size(), reference.size());
        // Our length must be either the source length, where the fact chunk was honoured, or sox's
        // full padded length.
        EXPECT_TRUE(ours.size() == source_.size() || ours.size() == reference.size());
        EXPECT_GE(ours.size(), source_.size());
        EXPECT_TRUE(std::equal(ours.begin(), ours.end(), reference.begin()));
        // Only lossless cases must give back the source exactly; lossy ones only have to match
        // sox.
        if (GetParam().Lossless) {
            EXPECT_TRUE(std::equal(source_.begin(), source_.end(), ours.begin()));
        }
    }

    TTempDir dir_;
    std::vector<int16_t> source_;
};

TEST_P(RoundTrip, WeDecodeWhatReferenceToolsWriteAsTheyDo) {
    const auto encoded = dir_ / "theirs.wav";
    // A non-zero status means the tool could not write this encoding, and the test stops here.
    ASSERT_EQ(RunCommand(Expand(GetParam().Make, dir_ / "source.wav", encoded)).Status, 0);
    TOpened opened(dir_.Path());
    opened.Load(encoded);
    ASSERT_NE(opened.Data.Store, nullptr);
    EXPECT_EQ(opened.Codec.CodecType, TCodecType::ctWaveZovure);
    EXPECT_EQ(opened.Data.BitsPerSample, 16);
    // ChannelMode is 0 for mono and 1 for stereo, hence Channels - 1.
    EXPECT_EQ(opened.Data.ChannelMode, GetParam().Channels - 1);
    EXPECT_EQ(opened.Data.SampleRate, static_cast<int32_t>(kRate));
    ExpectSameDecode(encoded, StoreSamples(opened.Data));
}

TEST_P(RoundTrip, ReferenceToolsDecodeWhatWeWriteAsWeDo) {
    TOpened opened(dir_.Path());
    opened.Load(dir_ / "source.wav");
    ASSERT_NE(opened.Data.Store, nullptr);
    const auto format = FindWritableFormat(GetParam().Format)->Build(GetParam().Channels, kRate);
    ASSERT_TRUE(format);
    // The encoding is chosen before the file name is set and SaveFile runs, and the save writes
    // with it.
    opened.Codec.ChooseWaveFormat(*format);
    opened.Codec.FileName = dir_ / "ours.wav";
    TNoProgress none;
    // If the save fails, the first message gathered by TOpened is printed with it.
    ASSERT_TRUE(opened.Codec.SaveFile(opened.Data, none)) << (opened.Messages.empty() ? "" : opened.Messages[0]);

    TOpened reopened(dir_.Path());
    reopened.Load(dir_ / "ours.wav");
    ASSERT_NE(reopened.Data.Store, nullptr);
    // The name must be the WAVE prefix plus this encoding's name, which shows the save used the
    // chosen format.
    EXPECT_EQ(reopened.Data.FormatName, "(WAVE) " + EncodingName(*format));
    const auto ours = StoreSamples(reopened.Data);
    // MP3 is exempt because its decoded length need not equal the source.
    if (!GetParam().Mpeg) {
        EXPECT_EQ(ours.size(), source_.size()) << "a save and reload keeps the length";
    }
    ExpectSameDecode(dir_ / "ours.wav", ours);
}

INSTANTIATE_TEST_SUITE_P(Encodings, RoundTrip, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             // Joins format and channel count and turns '-' into '_', since gtest
                             // names allow only letters, digits and underscores: ima-adpcm with 2
                             // channels becomes ima_adpcm_2ch.
                             std::string name = std::string(info.param.Format) + "_" +
                                                std::to_string(info.param.Channels) + "ch";
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
} // namespace tq::test
