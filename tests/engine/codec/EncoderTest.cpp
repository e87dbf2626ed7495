#include "CodecSupport.h"
#include "engine/codec/FlacSubset.h"
#include "engine/codec/Writers.h"
#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace tq::test {
namespace {

std::string Text(const std::filesystem::path& file) {
    const auto bytes = ReadAll(file);
    return std::string(bytes.data(), bytes.size());
}

// The reference tool's decode of each format, as raw 16-bit little-endian samples.
std::vector<int16_t> ReferenceDecode(TCodecType type, const std::filesystem::path& file,
                                     const std::filesystem::path& raw) {
    const std::string in = Quoted(file);
    const std::string out = Quoted(raw);
    switch (type) {
    case TCodecType::ctFlac:
        RunCommand("flac -d -s -f --force-raw-format --endian=little --sign=signed -o " + out + " " + in);
        break;
    case TCodecType::ctWavPack:
        RunCommand("wvunpack -q -y -r " + in + " -o " + out);
        break;
    case TCodecType::ctMP3:
        RunCommand("lame --quiet --decode -t " + in + " " + out);
        break;
    case TCodecType::ctVorbis:
        RunCommand("oggdec -Q -R -o " + out + " " + in);
        break;
    case TCodecType::ctMusePack: {
        const std::filesystem::path wave = raw.string() + ".wav";
        RunCommand("mpcdec " + in + " " + Quoted(wave));
        return SoxDecode(wave, raw);
    }
    default:
        return FfmpegDecode(file, raw);
    }
    return ReadRaw16(raw);
}

// The best normalised correlation of the decoded left channel with the original, over
// the codec delays a decoder may leave in.
double BestCorrelation(const std::vector<int16_t>& original, const std::vector<int16_t>& decoded, int channels) {
    constexpr int kMaxLag = 4096;
    const size_t frames = std::min(original.size(), decoded.size()) / static_cast<size_t>(channels);
    double best = 0;
    for (int lag = 0; lag <= kMaxLag; lag += 1) {
        double sum = 0, a2 = 0, b2 = 0;
        for (size_t i = 0; i + static_cast<size_t>(lag) < frames; i += 7) {
            const double a = original[i * static_cast<size_t>(channels)];
            const double b = decoded[(i + static_cast<size_t>(lag)) * static_cast<size_t>(channels)];
            sum += a * b;
            a2 += a * a;
            b2 += b * b;
        }
        best = std::max(best, sum / std::sqrt(a2 * b2 + 1));
    }
    return best;
}

struct TFormatCase {
    TCodecType Type;
    const char* Extension;
    bool Lossless;
};

class Encoders : public ::testing::Test {
protected:
    // A document opened from a WAVE file of the test signal.
    std::unique_ptr<TOpened> Document(int channels, uint32_t rate, size_t frames) {
        WritePcm16(dir_ / "source.wav", channels, rate, TestSignal(channels, frames, rate));
        auto opened = std::make_unique<TOpened>(temp_);
        opened->Load(dir_ / "source.wav");
        return opened;
    }
    bool Save(TOpened& opened, TCodecType type, const std::filesystem::path& target, TProgressSink& progress) {
        opened.Codec.CodecType = type;
        opened.Codec.FileName = target;
        return opened.Codec.SaveFile(opened.Data, progress);
    }
    bool Save(TOpened& opened, TCodecType type, const std::filesystem::path& target) {
        TNoProgress none;
        return Save(opened, type, target, none);
    }
    // Only the target and the source lie beside it: no pending or scratch file is left.
    int OtherFiles(const std::filesystem::path& target) const {
        int others = 0;
        for (const auto* folder : {&dir_.Path(), &temp_})
            for (const auto& entry : std::filesystem::directory_iterator(*folder))
                others += entry.is_regular_file() && entry.path() != target && entry.path().filename() != "source.wav" &&
                          entry.path().extension() != ".wfc";
        return others;
    }

    TTempDir dir_;
    // A name with a blank and a quote: external encoders get it as an argument, unquoted.
    std::filesystem::path temp_ = [this] {
        std::filesystem::create_directory(dir_ / "Temp it's");
        return dir_ / "Temp it's";
    }();
};

// Each writer's file decodes with the format's own tool: bit for bit when lossless, of
// the same length and closely correlated when lossy.
TEST_F(Encoders, EveryFormatDecodesWithItsReferenceTool) {
    const TFormatCase cases[] = {
        {TCodecType::ctFlac, ".flac", true},  {TCodecType::ctWavPack, ".wv", true},
        {TCodecType::ctTTA, ".tta", true},    {TCodecType::ctMonkeys, ".ape", true},
        {TCodecType::ctMP3, ".mp3", false},   {TCodecType::ctVorbis, ".ogg", false},
        {TCodecType::ctMusePack, ".mpc", false}, {TCodecType::ctWma, ".wma", false},
    };
    for (const int channels : {1, 2}) {
        const size_t frames = 44100 * 2 + 123;
        auto opened = Document(channels, 44100, frames);
        const auto original = TestSignal(channels, frames);
        for (const auto& format : cases) {
            SCOPED_TRACE(std::string(format.Extension) + " " + std::to_string(channels) + " channel(s)");
            const auto target = dir_ / (std::string("out") + format.Extension);
            ASSERT_TRUE(Save(*opened, format.Type, target))
                << (opened->Messages.empty() ? "" : opened->Messages.back());
            const auto decoded = ReferenceDecode(format.Type, target, dir_ / "decoded.raw");
            if (format.Lossless) {
                EXPECT_TRUE(decoded == original) << decoded.size() << " samples decoded";
            } else {
                const double lengthError = std::abs(static_cast<double>(decoded.size()) - original.size());
                EXPECT_LE(lengthError / channels, 2048 + 1152) << decoded.size() << " samples decoded";
                EXPECT_GT(BestCorrelation(original, decoded, channels), 0.95);
            }
            std::filesystem::remove(dir_ / "decoded.raw");
            std::filesystem::remove(dir_ / "decoded.raw.wav");
            EXPECT_EQ(OtherFiles(target), 0);
            std::filesystem::remove(target);
        }
    }
}

// Refused before anything is written: the message, and the existing file as it was.
TEST_F(Encoders, RefusalsComeFirstAndKeepTheExistingFile) {
    auto opened = Document(2, 22050, 2205);
    const auto target = dir_ / "take.mpc";
    WriteAll(target, "precious");
    EXPECT_FALSE(Save(*opened, TCodecType::ctMusePack, target));
    EXPECT_EQ(opened->Messages,
              std::vector<std::string>{"MusePack codec can not handle this sampling rate.\n32kz <= Allowable rates <= 48khz"});
    EXPECT_EQ(Text(target), "precious");

    opened->Messages.clear();
    opened->Codec.Encoders.Wma.Vbr = true; // FFmpeg's WMA encoders offer no VBR format
    EXPECT_FALSE(Save(*opened, TCodecType::ctWma, dir_ / "take.wma"));
    EXPECT_EQ(opened->Messages, std::vector<std::string>{"Format has not been selected"});
    EXPECT_FALSE(std::filesystem::exists(dir_ / "take.wma"));
}

// An external encoder that fails, or claims success and writes nothing, fails the save
// with its reason and leaves the existing file alone.
TEST_F(Encoders, AFailingExternalEncoderKeepsTheExistingFile) {
    auto opened = Document(2, 44100, 4410);
    const auto tools = dir_ / "tools";
    std::filesystem::create_directory(tools);
    const std::string path = std::getenv("PATH");
    const struct {
        const char* Script;
        const char* Message;
    } fakes[] = {
        {"#!/bin/sh\ncat >/dev/null\nexit 3\n", "The encoder mpcenc failed: exit status 3"},
        {"#!/bin/sh\ncat >/dev/null\nexit 0\n", "The encoder mpcenc failed: it wrote no output"},
    };
    for (const auto& fake : fakes) {
        SCOPED_TRACE(fake.Message);
        WriteAll(tools / "mpcenc", fake.Script);
        std::filesystem::permissions(tools / "mpcenc", std::filesystem::perms::owner_all);
        ::setenv("PATH", (tools.string() + ":" + path).c_str(), 1);
        const auto target = dir_ / "take.mpc";
        WriteAll(target, "precious");
        opened->Messages.clear();
        EXPECT_FALSE(Save(*opened, TCodecType::ctMusePack, target));
        ::setenv("PATH", path.c_str(), 1);
        EXPECT_EQ(opened->Messages, std::vector<std::string>{fake.Message});
        EXPECT_EQ(Text(target), "precious");
        EXPECT_EQ(OtherFiles(target), 0);
    }
}

// A cancel at any point of a save, in a library encoder or an external one, leaves the
// existing file and nothing else.
TEST_F(Encoders, ACancelledSaveKeepsTheExistingFile) {
    auto opened = Document(2, 44100, 44100 * 3);
    for (const auto type : {TCodecType::ctFlac, TCodecType::ctMusePack, TCodecType::ctMonkeys}) {
        for (const int cancelAfter : {1, 5}) {
            SCOPED_TRACE(std::string(CodecTypeName(type)) + " after " + std::to_string(cancelAfter));
            const auto target = dir_ / "take";
            WriteAll(target, "precious");
            TRecordingProgress cancel(cancelAfter);
            EXPECT_FALSE(Save(*opened, type, target, cancel));
            EXPECT_TRUE(opened->Messages.empty());
            EXPECT_EQ(Text(target), "precious");
            EXPECT_EQ(OtherFiles(target), 0);
        }
    }
}

// A full disk while encoding: the write error, the existing file as it was. The limit
// holds for the whole process, so the save runs in a child.
TEST_F(Encoders, AFullDiskDuringASaveKeepsTheExistingFile) {
    auto opened = Document(2, 44100, 44100 * 5);
    const auto target = dir_ / "take.flac";
    WriteAll(target, "precious");
    const pid_t child = ::fork();
    if (child == 0) {
        LimitFileSize(100000);
        const bool saved = Save(*opened, TCodecType::ctFlac, target);
        const bool reported = opened->Messages.size() == 1 &&
                              opened->Messages[0] == "Cannot write file \"" + target.string() + "\". File too large";
        ::_exit(!saved && reported ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Text(target), "precious");
    EXPECT_EQ(OtherFiles(target), 0);
}

// The window keeps drawing during a save, which reads and seeks the document's store:
// the encoder's samples must not move with it.
TEST_F(Encoders, RedrawsDuringASaveDoNotChangeWhatIsWritten) {
    class TRedrawingProgress final : public TProgressSink {
    public:
        explicit TRedrawingProgress(TtqFileStream& store) : store_(store) {}
        void Step(int64_t, int64_t) override {}
        void ProcessMessages() override {
            store_.SetPosition((calls_++ * 7919 * 4) % store_.Size());
            int16_t sample[64];
            store_.Read(sample, sizeof sample);
        }

    private:
        TtqFileStream& store_;
        int64_t calls_ = 1;
    };
    const size_t frames = 44100 * 2;
    auto opened = Document(2, 44100, frames);
    TRedrawingProgress redraw(*opened->Data.Store);
    ASSERT_TRUE(Save(*opened, TCodecType::ctFlac, dir_ / "take.flac", redraw));
    EXPECT_TRUE(ReferenceDecode(TCodecType::ctFlac, dir_ / "take.flac", dir_ / "decoded.raw") ==
                TestSignal(2, frames));
}

// Where a setting leaves the usual range the file still gets written: FLAC drops the
// streamable-subset flag, Vorbis and MP3 put minimum and maximum in order.
TEST_F(Encoders, SettingsOutsideTheUsualRangeStillSave) {
    struct TSubsetCase {
        int BlockSize, MaxLpc, MaxPartition;
        uint32_t Rate;
        bool Subset;
    };
    const TSubsetCase subsetCases[] = {
        {4608, 12, 8, 44100, true},  {8192, 8, 4, 44100, false}, {4608, 13, 4, 48000, false},
        {8192, 32, 8, 96000, true},  {4608, 8, 9, 44100, false}, {32768, 8, 4, 96000, false},
    };
    for (const auto& c : subsetCases) {
        TFlacSettings settings;
        settings.BlockSize = c.BlockSize;
        settings.MaxLPCOrder = c.MaxLpc;
        settings.MaxResidualPartitionOrder = c.MaxPartition;
        EXPECT_EQ(InStreamableSubset(settings, c.Rate), c.Subset) << c.BlockSize << " " << c.MaxLpc << " " << c.Rate;
    }

    const size_t frames = 44100;
    auto opened = Document(2, 44100, frames);
    auto& settings = opened->Codec.Encoders;
    settings.Flac.BlockSize = 8192;
    settings.Flac.MaxLPCOrder = 16;
    ASSERT_TRUE(Save(*opened, TCodecType::ctFlac, dir_ / "long-blocks.flac")) << opened->Messages.back();
    EXPECT_TRUE(ReferenceDecode(TCodecType::ctFlac, dir_ / "long-blocks.flac", dir_ / "decoded.raw") ==
                TestSignal(2, frames));

    settings.Vorbis.MinimumBitRate = 15; // 256000
    settings.Vorbis.MaximumBitRate = 5;  // 48000
    ASSERT_TRUE(Save(*opened, TCodecType::ctVorbis, dir_ / "swapped.ogg")) << opened->Messages.back();
    // The identification header: "\x01vorbis", version, channels, rate, then the
    // maximum, nominal and minimum bit rates.
    const auto ogg = ReadAll(dir_ / "swapped.ogg");
    const std::string header(ogg.data(), ogg.size());
    const size_t at = header.find("\x01vorbis");
    ASSERT_NE(at, std::string::npos);
    const auto bitRate = [&](size_t offset) {
        int32_t value;
        std::memcpy(&value, header.data() + at + offset, 4);
        return value;
    };
    EXPECT_EQ(bitRate(16), 256000);
    EXPECT_LT(bitRate(24), 100000) << "the minimum as libvorbis can make it";
    settings.Mp3.Vbr = true;
    settings.Mp3.BitRate = 14;   // minimum 256
    settings.Mp3.MaxBitRate = 3; // maximum 48
    EXPECT_TRUE(Save(*opened, TCodecType::ctMP3, dir_ / "swapped.mp3"));
    EXPECT_GT(BestCorrelation(TestSignal(2, frames), ReferenceDecode(TCodecType::ctMP3, dir_ / "swapped.mp3",
                                                                     dir_ / "decoded.raw"),
                              2),
              0.95);
}

TEST(EncoderSettings, SourceDefaultsAndNamedKeys) {
    TEncoderSettings settings;
    TSourceDefaults vorbis;
    vorbis.Channels = 2;
    vorbis.BitRate = 1411200;
    vorbis.VorbisNominal = 128000;
    vorbis.VorbisMaximum = 150000; // not a step: left as it was
    settings.Vorbis.MaximumBitRate = 3;
    settings.ApplySource(vorbis);
    EXPECT_EQ(settings.Vorbis.NominalBitRate, 10);
    EXPECT_EQ(settings.Vorbis.MaximumBitRate, 3);
    EXPECT_EQ(settings.Monkeys.CompressionLevel, 3000);
    EXPECT_EQ(settings.WavPack.BitRate, 1411200);
    EXPECT_EQ(settings.Mp3.ChannelMode, TMp3ChannelMode::Stereo);

    TSourceDefaults mp3;
    mp3.Channels = 1;
    mp3.Mp3BitRate = 128000;
    settings.Mp3.Vbr = true;
    settings.ApplySource(mp3);
    EXPECT_EQ(settings.Mp3.BitRate, 9);
    EXPECT_FALSE(settings.Mp3.Vbr);
    EXPECT_EQ(settings.Mp3.ChannelMode, TMp3ChannelMode::Stereo) << "an MP3 source keeps the channel mode";

    EXPECT_EQ(SetSetting(settings, TCodecType::ctFlac, "BlockSize", 4096), "");
    EXPECT_EQ(settings.Flac.BlockSize, 4096);
    EXPECT_EQ(SetSetting(settings, TCodecType::ctVorbis, "Compression", 0.5), "");
    EXPECT_EQ(GetSetting(settings, TCodecType::ctVorbis, "Compression"), 0.5);
    EXPECT_EQ(SetSetting(settings, TCodecType::ctMP3, "VBRQuality", 10), "The setting VBRQuality takes 0 to 9");
    EXPECT_EQ(SetSetting(settings, TCodecType::ctMP3, "BlockSize", 1), "Unknown setting BlockSize");
    EXPECT_FALSE(GetSetting(settings, TCodecType::ctTTA, "Quality"));
}

} // namespace
} // namespace tq::test
