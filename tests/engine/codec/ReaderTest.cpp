/*
 * Checks that loading each supported format gives a 16-bit stereo document that matches the
 * format's reference decoder: bit for bit for lossless formats, and of about the same length and
 * closely correlated for lossy ones. The fixture builds each file by running external tools on
 * "in.wav", a WAVE of the test signal, and reads the tool's own decode back through sox. Make must
 * run before ReferenceDecode, because Make writes "in.wav" and the decode commands are expanded
 * against it. Further tests cover damaged or nonsense input, a cancel and a file size limit that
 * must leave no store file in the temp folder, a FLAC stream of unknown length, encoder defaults
 * suggested by the source, reduction of 24-bit samples, 5.1 mixdown, and the FFmpeg reader's
 * 16-bit reads checked against its double reads.
 */
#include "CodecSupport.h"
#include "engine/codec/SourceReaders.h"
#include "support/FileSizeLimit.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>

namespace tq::test {
namespace {

// A file made by a format's reference tool from "in.wav", and that tool's own decode of
// it to "ref.wav". {in}, {out} and {ref} stand for the paths.
struct TReferenceFormat {
    const char* Extension;
    const char* Make;
    const char* Decode;
    bool Lossless;
    // The name Load must report in Data.FormatName; the three MPEG entries share one name and one
    // codec type.
    const char* FormatName;
    TCodecType Type;
};

// Index 2 must stay FLAC, because the cancel test picks it by position.
const TReferenceFormat kFormats[] = {
    {".mp3", "lame --quiet -b 192 {in} {out}", "lame --quiet --decode {out} {ref}", false, "MP3",
     TCodecType::ctMP3},
    {".ogg", "oggenc -Q -b 128 -o {out} {in}", "oggdec -Q -o {ref} {out}", false, "Vorbis",
     TCodecType::ctVorbis},
    {".flac", "flac -s -o {out} {in}", "flac -s -d -o {ref} {out}", true, "FLAC", TCodecType::ctFlac},
    {".wv", "wavpack -q {in} -o {out}", "wvunpack -q {out} -o {ref}", true, "WavPack", TCodecType::ctWavPack},
    {".mpc", "mpcenc --silent {in} {out}", "mpcdec {out} {ref}", false, "Musepack", TCodecType::ctMusePack},
    {".wma", "ffmpeg -v quiet -i {in} -c:a wmav2 -b:a 160k {out}", "ffmpeg -v quiet -i {out} {ref}", false,
     "Windows Media Audio", TCodecType::ctWma},
    {".ape", "java -jar /usr/share/java/jmac.jar c2 {in} {out} >/dev/null",
     "java -jar /usr/share/java/jmac.jar d {out} {ref} >/dev/null", true, "Monkey's audio", TCodecType::ctMonkeys},
    {".tta", "ffmpeg -v quiet -i {in} {out}", "ffmpeg -v quiet -i {out} {ref}", true, "True Audio",
     TCodecType::ctTTA},
    {".avi", "ffmpeg -v quiet -i {in} -c:a pcm_s16le {out}", "ffmpeg -v quiet -i {out} {ref}", true, "AVI",
     TCodecType::ctAVI},
    {".ac3", "ffmpeg -v quiet -i {in} -c:a ac3 -b:a 192k {out}", "ffmpeg -v quiet -i {out} {ref}", false,
     "AC3", TCodecType::ctAC3},
    {".mp2", "ffmpeg -v quiet -i {in} -c:a mp2 -b:a 192k {out}", "ffmpeg -v quiet -i {out} {ref}", false,
     "MPEG", TCodecType::ctMpeg},
    // No tool here encodes layer I; mpg123 reads every layer, so a layer II stream stands in.
    {".mp1", "ffmpeg -v quiet -i {in} -c:a mp2 -b:a 192k -f mp2 {out}", "ffmpeg -v quiet -i {out} {ref}", false,
     "MPEG", TCodecType::ctMpeg},
    {".mpg", "ffmpeg -v quiet -i {in} -c:a mp2 -b:a 192k -f mpeg {out}", "ffmpeg -v quiet -i {out} {ref}",
     false, "MPEG", TCodecType::ctMpeg},
};

// Replaces every occurrence of each placeholder with the quoted path. Make passes an empty ref,
// which is harmless because no Make command contains {ref}.
std::string Expand(std::string command, const std::filesystem::path& in, const std::filesystem::path& out,
                   const std::filesystem::path& ref) {
    for (const auto& [key, path] : {std::pair{"{in}", in}, {"{out}", out}, {"{ref}", ref}})
        for (size_t at; (at = command.find(key)) != std::string::npos;)
            command.replace(at, std::string(key).size(), Quoted(path));
    return command;
}

// Pearson correlation of the common length.
double Correlation(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    // Only the common length is compared. With no samples, or with a constant input, the result is
    // NaN, and any EXPECT_GT against NaN fails.
    const size_t n = std::min(a.size(), b.size());
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    for (size_t i = 0; i < n; ++i) {
        sa += a[i];
        sb += b[i];
        saa += double(a[i]) * a[i];
        sbb += double(b[i]) * b[i];
        sab += double(a[i]) * b[i];
    }
    // One pass over the data: the covariance and the variances come from raw sums, for example cov
    // = Σab − ΣaΣb/n.
    const double cov = sab - sa * sb / n, va = saa - sa * sa / n, vb = sbb - sb * sb / n;
    return cov / std::sqrt(va * vb);
}

class Readers : public ::testing::Test {
protected:
    // Makes the format's file of two seconds of the test signal; empty when the tool failed.
    std::filesystem::path Make(const TReferenceFormat& format, const std::string& name = "made") {
        // "in.wav" is rewritten on every call: 88200 stereo frames at 44100 Hz, which is two
        // seconds.
        WritePcm16(dir_ / "in.wav", 2, 44100, TestSignal(2, 88200));
        const auto out = dir_ / (name + format.Extension);
        // A stale output from an earlier case must not pass the existence check below when the
        // tool writes nothing.
        std::filesystem::remove(out);
        if (RunCommand(Expand(format.Make, dir_ / "in.wav", out, {})).Status != 0 ||
            !std::filesystem::exists(out))
            return {};
        return out;
    }
    std::vector<int16_t> ReferenceDecode(const TReferenceFormat& format, const std::filesystem::path& file) {
        // Removed first so that a failed decode cannot hand back an earlier format's reference.
        const auto ref = dir_ / "ref.wav";
        std::filesystem::remove(ref);
        RunCommand(Expand(format.Decode, dir_ / "in.wav", file, ref));
        return SoxDecode(ref, dir_ / "ref.raw");
    }

    TTempDir dir_;
    // A folder of its own for the document stores, so StoreFilesIn counts only what Load leaves
    // behind.
    std::filesystem::path temp_ = [this] {
        std::filesystem::create_directory(dir_ / "Temp");
        return dir_ / "Temp";
    }();
};

TEST_F(Readers, EveryFormatDecodesAsItsReferenceToolDoes) {
    for (const auto& format : kFormats) {
        SCOPED_TRACE(format.Extension);
        const auto file = Make(format);
        ASSERT_FALSE(file.empty()) << "reference tool failed";
        const std::vector<int16_t> reference = ReferenceDecode(format, file);
        // Two seconds of stereo is 176400 samples, so this threshold rules out an empty or badly
        // cut reference.
        ASSERT_GT(reference.size(), 80000u);

        TOpened opened(temp_);
        opened.Load(file);
        ASSERT_NE(opened.Data.Store, nullptr);
        EXPECT_TRUE(opened.Messages.empty());
        EXPECT_EQ(opened.Codec.CodecType, format.Type);
        EXPECT_EQ(opened.Data.FormatName, format.FormatName);
        // The same value the surround test expects once six channels are mixed down to a stereo
        // document.
        EXPECT_EQ(opened.Data.ChannelMode, 1);
        EXPECT_EQ(opened.Data.SampleRate, 44100);
        const std::vector<int16_t> ours = StoreSamples(opened.Data);
        if (format.Lossless) {
            EXPECT_TRUE(ours == reference) << ours.size() << " samples against " << reference.size();
        } else {
            // Encoder delay and padding are the decoders' to trim: a frame's worth either way.
            EXPECT_NEAR(double(ours.size()), double(reference.size()), 2 * 1152 * 2);
            EXPECT_GT(Correlation(ours, reference), 0.99);
        }
    }
}

TEST_F(Readers, NonsenseAndDamagedFilesGiveTheMessageOnceAndNoStore) {
    // Every format gets a text file and an empty file, so each reader's rejection is checked.
    std::vector<std::pair<std::string, std::string>> cases;
    for (const auto& format : kFormats) {
        cases.push_back({std::string("text") + format.Extension, "hello, this is not audio at all"});
        cases.push_back({std::string("empty") + format.Extension, ""});
    }
    // A name whose extension has no entry in kFormats, filled with one repeated byte.
    cases.push_back({"song.ofr", std::string(4096, '\x5A')});
    // Finds the entry whose extension matches and makes its file; the extension must be in
    // kFormats.
    const auto made = [&](const char* extension) {
        return ReadAll(Make(*std::find_if(std::begin(kFormats), std::end(kFormats),
                                          [&](const auto& f) { return std::string(f.Extension) == extension; })));
    };
    // Damage halfway through a stream that carries checksums.
    for (const char* extension : {".flac", ".wv"}) {
        auto bytes = made(extension);
        // Sixty-four bytes from the middle of the file are flipped, which the stream's checksums
        // must catch.
        for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i)
            bytes[i] = static_cast<char>(bytes[i] ^ 0x55);
        cases.push_back({std::string("damaged") + extension, std::string(bytes.begin(), bytes.end())});
    }
    // mpg123 resyncs over damage, but finds no stream in noise or in a file cut inside its
    // first frame.
    std::string noise(100000, '\0');
    // Fixed-seed generator, so the noise is the same on every run; only the top byte of each state
    // is kept.
    uint32_t state = 1;
    for (char& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    cases.push_back({"noise.mp3", noise});
    const auto mp3 = made(".mp3");
    // The first 100 bytes only, so the file ends inside the stream's first frame.
    cases.push_back({"cut.mp3", std::string(mp3.begin(), mp3.begin() + 100)});
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const auto file = dir_ / name;
        WriteAll(file, bytes);
        TOpened opened(temp_);
        ::testing::internal::CaptureStderr();
        opened.Load(file);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(opened.Data.Store, nullptr);
        EXPECT_EQ(opened.Messages,
                  std::vector<std::string>{"Can not decode the file \"" + file.string() + "\""});
        // A refused file must leave no store file behind in the temp folder.
        EXPECT_EQ(StoreFilesIn(temp_), 0);
    }
}

TEST_F(Readers, CancelOrAFullTempDiskLeavesNothingBehind) {
    const auto file = Make(kFormats[2]); // FLAC
    ASSERT_FALSE(file.empty());
    {
        TOpened opened(temp_);
        // The load must stop at the third step with no message, since a cancel is not reported as
        // an error.
        TRecordingProgress cancelSoon(3);
        opened.Load(file, cancelSoon);
        EXPECT_EQ(opened.Data.Store, nullptr);
        EXPECT_TRUE(opened.Messages.empty());
        EXPECT_EQ(cancelSoon.Steps, 3);
        EXPECT_EQ(StoreFilesIn(temp_), 0);
    }
    TOpened opened(temp_);
    {
        // The size limit lasts only for this block, so the assertions below and later tests write
        // files without it.
        TFileSizeLimit limit(100000);
        opened.Load(file);
    }
    EXPECT_EQ(opened.Data.Store, nullptr);
    // The message names the document's store file, the file that crossed the limit.
    EXPECT_EQ(opened.Messages,
              std::vector<std::string>{"Cannot write file \"" + opened.Codec.StorePath().string() +
                                       "\". File too large"});
    EXPECT_EQ(StoreFilesIn(temp_), 0);
}

// A FLAC stream written to a pipe cannot go back to note its length: the bar stays put
// and the whole stream still opens.
TEST_F(Readers, AStreamOfUnknownLengthOpensWholeWithoutProgress) {
    // flac writing to stdout cannot seek back to fill in the total length, so the file declares
    // none.
    WritePcm16(dir_ / "in.wav", 2, 44100, TestSignal(2, 88200));
    ASSERT_EQ(RunCommand("sox " + Quoted(dir_ / "in.wav") +
                         " -t raw - | flac -s -c --force-raw-format --endian=little "
                         "--sign=signed --channels=2 --bps=16 --sample-rate=44100 - > " +
                         Quoted(dir_ / "piped.flac"))
                  .Status,
              0);
    TOpened opened(temp_);
    TRecordingProgress progress;
    opened.Load(dir_ / "piped.flac", progress);
    ASSERT_NE(opened.Data.Store, nullptr);
    // 88200 frames × 2 channels × 2 bytes gives 352800 bytes: the whole stream, with nothing
    // dropped.
    EXPECT_EQ(opened.Data.Store->Size(), 88200 * 4);
    // With no known length, Load must report no progress step at all.
    EXPECT_EQ(progress.Steps, 0);
}

// The source's own settings become the defaults of a later save.
TEST_F(Readers, SourcesSuggestTheirEncoderSettings) {
    WritePcm16(dir_ / "in.wav", 2, 44100, TestSignal(2, 44100));
    // The minimum and maximum bit rates are set so that the reader has all three Vorbis values to
    // report.
    ASSERT_EQ(RunCommand("oggenc -Q -b 128 --min-bitrate 64 --max-bitrate 192 -o " + Quoted(dir_ / "v.ogg") +
                         " " + Quoted(dir_ / "in.wav"))
                  .Status,
              0);
    ASSERT_EQ(
        RunCommand("lame --quiet -b 160 " + Quoted(dir_ / "in.wav") + " " + Quoted(dir_ / "c.mp3")).Status,
        0);
    // The -b3 bit rate makes this a hybrid WavPack file, which is what
    // SourceDefaults.WavPackHybrid must show.
    ASSERT_EQ(RunCommand("wavpack -q -b3 " + Quoted(dir_ / "in.wav") + " -o " + Quoted(dir_ / "h.wv")).Status,
              0);

    TOpened vorbis(temp_);
    vorbis.Load(dir_ / "v.ogg");
    EXPECT_EQ(vorbis.Codec.SourceDefaults.VorbisNominal, 128000);
    EXPECT_EQ(vorbis.Codec.SourceDefaults.VorbisMinimum, 64000);
    EXPECT_EQ(vorbis.Codec.SourceDefaults.VorbisMaximum, 192000);
    // Uncompressed PCM rate of the source, 44100 × 2 × 16 = 1411200, not the Vorbis rate.
    EXPECT_EQ(vorbis.Codec.SourceDefaults.BitRate, 44100u * 2 * 16);
    // Only the fields of the source's own format are filled in; the others stay zero.
    EXPECT_EQ(vorbis.Codec.SourceDefaults.Mp3BitRate, 0);

    TOpened mp3(temp_);
    mp3.Load(dir_ / "c.mp3");
    EXPECT_EQ(mp3.Codec.SourceDefaults.Mp3BitRate, 160000);
    EXPECT_EQ(mp3.Codec.SourceDefaults.VorbisNominal, 0);

    TOpened hybrid(temp_);
    hybrid.Load(dir_ / "h.wv");
    EXPECT_TRUE(hybrid.Codec.SourceDefaults.WavPackHybrid);
    EXPECT_EQ(hybrid.Codec.SourceDefaults.Channels, 2);
}

// 24-bit lossless sources become 16-bit documents, rounded to the nearest value as sox
// rounds (ties may fall either way).
TEST_F(Readers, WiderSamplesBecome16Bit) {
    // Two sines at volume 0.7, written with 24-bit samples, so the reduction to 16 bits has real
    // low bits to round.
    ASSERT_EQ(RunCommand("sox -n -r 44100 -c 2 -b 24 " + Quoted(dir_ / "in24.wav") + " synth 1 sine 440 sine 661 vol 0.7")
                  .Status,
              0);
    const std::vector<int16_t> reference = SoxDecode(dir_ / "in24.wav", dir_ / "ref.raw");
    // The output name is chosen by the command's first letter: f for flac, otherwise WavPack.
    for (const std::string make : {"flac -s -o {out} {in}", "wavpack -q {in} -o {out}"}) {
        SCOPED_TRACE(make);
        const auto file = dir_ / (make[0] == 'f' ? "24.flac" : "24.wv");
        ASSERT_EQ(RunCommand(Expand(make, dir_ / "in24.wav", file, {})).Status, 0);
        TOpened opened(temp_);
        opened.Load(file);
        ASSERT_NE(opened.Data.Store, nullptr);
        EXPECT_EQ(opened.Data.BitsPerSample, 16);
        const std::vector<int16_t> ours = StoreSamples(opened.Data);
        // Equal length first; then a worst difference of 1 allows rounding ties to go either way.
        ASSERT_EQ(ours.size(), reference.size());
        int worst = 0;
        for (size_t i = 0; i < ours.size(); ++i)
            worst = std::max(worst, std::abs(ours[i] - reference[i]));
        EXPECT_LE(worst, 1);
    }
}

// Five-point-one sources become stereo documents; the centre reaches both sides.
TEST_F(Readers, SurroundSourcesMixDownToStereo) {
    // One second of six interleaved channels, all zero except channel index 2 of each frame.
    std::vector<int16_t> centreOnly(44100 * 6, 0);
    const auto tone = TestSignal(1, 44100);
    for (size_t i = 0; i < tone.size(); ++i)
        centreOnly[i * 6 + 2] = tone[i];
    // WriteWave takes a byte count: two bytes per 16-bit sample.
    WriteWave(dir_ / "51.wav", PcmFormat(6, 44100, 16), centreOnly.data(), centreOnly.size() * 2);
    for (const char* extension : {".flac", ".ac3"}) {
        SCOPED_TRACE(extension);
        const auto file = dir_ / (std::string("51") + extension);
        ASSERT_EQ(RunCommand("ffmpeg -v quiet -i " + Quoted(dir_ / "51.wav") + " " + Quoted(file)).Status, 0);
        TOpened opened(temp_);
        opened.Load(file);
        ASSERT_NE(opened.Data.Store, nullptr);
        EXPECT_EQ(opened.Data.ChannelMode, 1);
        // The source's channel count is kept even though the document has two channels.
        EXPECT_EQ(opened.Codec.SourceChannels, 6);
        const auto samples = StoreSamples(opened.Data);
        std::vector<int16_t> left, right;
        for (size_t i = 0; i + 1 < samples.size(); i += 2) {
            left.push_back(samples[i]);
            right.push_back(samples[i + 1]);
        }
        // Nearly equal left and right show that the centre channel was spread across both sides.
        EXPECT_GT(Correlation(left, right), 0.99);
        // A peak above 4000 shows that the centre arrives at a real level, not just as matching
        // near-silence.
        EXPECT_GT(*std::max_element(left.begin(), left.end()), 4000);
    }
}


// The 16-bit read gives what the double read gives quantised, for the sample formats
// FFmpeg's decoders deliver: floats (planar and interleaved), 16-bit (interleaved and
// planar) and 32-bit.
TEST_F(Readers, SixteenBitReadsEqualTheQuantisedDoubles) {
    // The volume filter raises the level by 1.3, so the comparison covers louder values.
    WritePcm16(dir_ / "in.wav", 2, 44100, TestSignal(2, 88200));
    for (const char* codec : {"wmav2", "pcm_s16le", "pcm_f32le", "pcm_s24le", "adpcm_ima_wav"}) {
        SCOPED_TRACE(codec);
        // WMA goes in an ASF container, every other codec in AVI; both names are in the reader's
        // format list.
        const auto file = dir_ / (std::string(codec) + (std::string(codec) == "wmav2" ? ".wma" : ".avi"));
        ASSERT_EQ(RunCommand("ffmpeg -v quiet -i " + Quoted(dir_ / "in.wav") + " -af volume=1.3 -c:a " + codec + " " +
                             Quoted(file))
                      .Status,
                  0);
        // Two readers on the same file, read in step in blocks of 1000 frames: one as doubles, one
        // as 16-bit samples.
        auto doubles = MakeFfmpegReader("test", "asf,avi");
        auto shorts = MakeFfmpegReader("test", "asf,avi");
        ASSERT_TRUE(doubles->Open(file));
        ASSERT_TRUE(shorts->Open(file));
        std::vector<double> values(1000 * 2);
        std::vector<int16_t> samples(1000 * 2);
        size_t total = 0;
        // The count returned is in frames; each frame holds two interleaved samples.
        for (size_t got; (got = doubles->Read(values.data(), 1000)) > 0; total += got) {
            ASSERT_EQ(shorts->ReadInt16(samples.data(), 1000), got);
            for (size_t i = 0; i < got * 2; ++i)
                ASSERT_EQ(samples[i], ToInt16(values[i])) << "sample " << total * 2 + i;
        }
        // When the double reader reaches the end, the 16-bit reader must be at the end too, with
        // no extra frames.
        EXPECT_EQ(shorts->ReadInt16(samples.data(), 1000), 0u);
        EXPECT_GT(total, 80000u);
    }
}

} // namespace
} // namespace tq::test
