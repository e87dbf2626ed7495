/*
 * Checks tag reading and writing for each tagged file kind against reference command-line tools.
 * Tags writes every field with WriteTags, then checks the tool's listing and a ReadTags pass
 * against KeepsTagField. ReferenceTags reads files that the tools tagged themselves. TagFiles
 * covers broken tag blocks, in-place rewrites of FLAC and MP3 files, and a rewrite that fails.
 * Each fixture turns on and clears EventLog in SetUp, writes a short stereo 44.1 kHz WAVE source,
 * and turns the log off in TearDown, so tests can assert on exactly the lines logged.
 */
#include "engine/codec/Tags.h"

#include "CodecSupport.h"
#include "engine/codec/FileFormats.h"
#include "engine/diagnostics/EventLog.h"
#include "engine/shell/Errors.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>

namespace tq::test {
namespace {

// Non-ASCII on purpose: each tag kind stores it in its own encoding.
const std::string kTitle = "Ωμέγα – café";
const std::string kArtist = "Zoë Ærø";

// Lower-cases byte by byte through unsigned char, so UTF-8 bytes above 127 never reach tolower as
// negative values; only the ASCII tag keys need changing.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A tagged format: how a reference tool makes an untagged file from WAVE, how it makes
// one with a title and an artist, and how it lists the tags (key=value lines; keys are
// compared without case).
struct TTagFormat {
    const char* Extension;
    TCodecType Type;
    std::string Make;       // %i input WAVE, %o output
    std::string MakeTagged; // empty: no reference tool writes this kind
    std::string List;       // %f the file
    // When false, the listing must show no composer line at all, as the FLAC and Ogg rows expect.
    bool KeepsComposer;
};

void PrintTo(const TTagFormat& format, std::ostream* out) {
    *out << format.Extension;
}

// Replaces every occurrence of key, so a pattern may name the same file more than once.
std::string Expand(std::string pattern, const std::string& key, const std::filesystem::path& file) {
    for (size_t at; (at = pattern.find(key)) != std::string::npos;)
        pattern.replace(at, key.size(), Quoted(file));
    return pattern;
}

// ffprobe prints each tag as TAG:key=value; sed strips the prefix so the lines match the key=value
// form of the other listers.
const std::string kFfprobe =
    "ffprobe -v error -show_entries format_tags -of default=nw=1:nk=0 %f | sed 's/^TAG://'";
// This is only a prefix: each row appends its own codec and %o. The tag texts sit in single quotes
// for the shell.
const std::string kFfmpegTagged =
    "ffmpeg -v error -y -i %i -metadata title='" + kTitle + "' -metadata artist='" + kArtist + "'";

// The TTA row has an empty MakeTagged, so ReferenceTags leaves it out.
const TTagFormat kFormats[] = {
    {".mp3", TCodecType::ctMP3, "lame --quiet %i %o", kFfmpegTagged + " -c:a libmp3lame %o", kFfprobe, true},
    // Without ffmpeg's own APE tag, which ffprobe would prefer to the ID3v2 tag.
    {".tta", TCodecType::ctTTA, "ffmpeg -v error -y -i %i -c:a tta -fflags +bitexact -map_metadata -1 %o", "",
     kFfprobe, true},
    {".wma", TCodecType::ctWma, "ffmpeg -v error -y -i %i -c:a wmav2 %o", kFfmpegTagged + " -c:a wmav2 %o",
     kFfprobe, true},
    {".wv", TCodecType::ctWavPack, "wavpack -q -y %i -o %o", kFfmpegTagged + " -c:a wavpack %o", kFfprobe,
     true},
    {".mpc", TCodecType::ctMusePack, "mpcenc --silent --overwrite %i %o",
     "mpcenc --silent --overwrite --tag 'Title=" + kTitle + "' --artist '" + kArtist + "' %i %o", kFfprobe,
     true},
    {".flac", TCodecType::ctFlac, "flac -s -f %i -o %o",
     "flac -s -f -T 'TITLE=" + kTitle + "' -T 'ARTIST=" + kArtist + "' %i -o %o",
     "metaflac --export-tags-to=- %f", false},
    {".ogg", TCodecType::ctVorbis, "oggenc -Q %i -o %o",
     "oggenc -Q -t '" + kTitle + "' -a '" + kArtist + "' %i -o %o", "vorbiscomment -l %f", false},
};

class Tags : public ::testing::TestWithParam<TTagFormat> {
protected:
    void SetUp() override {
        EventLog().SetEnabled(true);
        // Clearing the log here means the final empty-log check sees only this test's lines.
        EventLog().Clear();
        // 4410 frames, which is 0.1 s at 44100 Hz.
        WritePcm16(wave_, 2, 44100, TestSignal(2, 4410));
    }
    void TearDown() override { EventLog().SetEnabled(false); }

    // Fills in %i and %o and runs the command. The exit status is ignored; only the file's
    // existence is checked.
    std::filesystem::path Make(const std::string& command, const std::string& name) {
        const auto file = dir_ / (name + GetParam().Extension);
        RunCommand(Expand(Expand(command, "%i", wave_), "%o", file));
        EXPECT_TRUE(std::filesystem::exists(file)) << command;
        return file;
    }
    // The reference tool's tags, keys in lower case.
    std::string Listed(const std::filesystem::path& file) const {
        const auto run = RunCommand(Expand(GetParam().List, "%f", file));
        std::string listed;
        size_t start = 0;
        // Each complete line becomes a lower-case key followed by "=value"; a last line with no
        // newline is dropped. Every line is expected to hold '='.
        for (size_t end; (end = run.Output.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = run.Output.substr(start, end - start);
            const size_t equals = line.find('=');
            listed += Lower(line.substr(0, equals)) + line.substr(equals) + "\n";
        }
        return listed;
    }
    Tcodec& CodecOn(const std::filesystem::path& file) {
        // Codecs live in codecs_ as unique_ptrs, so growing the vector never moves an earlier
        // Tcodec and the returned reference stays valid for the whole test.
        Tcodec& codec = *codecs_.emplace_back(std::make_unique<Tcodec>(temp_));
        codec.FileName = file;
        codec.CodecType = GetParam().Type;
        return codec;
    }

    TTempDir dir_;
    // Members are built in declaration order, so dir_ exists here, and the lambda creates Temp
    // before any Tcodec uses it.
    std::filesystem::path temp_ = [this] {
        std::filesystem::create_directory(dir_ / "Temp");
        return dir_ / "Temp";
    }();
    std::filesystem::path wave_ = dir_ / "in.wav";
    std::vector<std::unique_ptr<Tcodec>> codecs_;
};

TEST_P(Tags, WritesEveryFieldItsKindKeepsAsTheReferenceToolReadsIt) {
    const auto file = Make(GetParam().Make, "plain");
    Tcodec& written = CodecOn(file);
    // Each field gets its own name plus a non-ASCII letter, so a value that lands in the wrong
    // field shows up: Composer becomes "Composer ü".
    for (const TTagField& field : TagFields())
        written.*field.Text = std::string(field.Name) + " ü";
    // Title and artist then replace their generic values with the test texts.
    written.Title = kTitle;
    written.Artist = kArtist;
    WriteTags(written, file);

    const std::string listed = Listed(file);
    EXPECT_NE(listed.find("title=" + kTitle + "\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("artist=" + kArtist + "\n"), std::string::npos) << listed;
    if (GetParam().KeepsComposer)
        EXPECT_NE(listed.find("composer=Composer ü\n"), std::string::npos) << listed;
    else
        EXPECT_EQ(listed.find("composer"), std::string::npos) << listed;

    Tcodec& read = CodecOn(file);
    ReadTags(read);
    for (const TTagField& field : TagFields()) {
        // Fields this kind cannot keep must read back empty instead of carrying the written text.
        const std::string expected = KeepsTagField(GetParam().Type, field) ? written.*field.Text : "";
        EXPECT_EQ(read.*field.Text, expected) << field.Name;
    }
    // A sound file must not produce any log line, including the "can not read" line.
    EXPECT_TRUE(EventLog().Lines().empty());
}

std::string FormatName(const ::testing::TestParamInfo<TTagFormat>& info) {
    // Extension + 1 skips the leading dot, so ".flac" names the instance "flac".
    return info.param.Extension + 1;
}

INSTANTIATE_TEST_SUITE_P(EveryTaggedKind, Tags, ::testing::ValuesIn(kFormats), FormatName);

// The kinds a reference tool writes (none writes ID3v2 into True Audio files).
std::vector<TTagFormat> TaggedByAReferenceTool() {
    std::vector<TTagFormat> formats;
    std::copy_if(std::begin(kFormats), std::end(kFormats), std::back_inserter(formats),
                 [](const TTagFormat& format) { return !format.MakeTagged.empty(); });
    return formats;
}

using ReferenceTags = Tags;

TEST_P(ReferenceTags, ReadsWhatTheReferenceToolWrote) {
    Tcodec& codec = CodecOn(Make(GetParam().MakeTagged, "tagged"));
    ReadTags(codec);
    EXPECT_EQ(codec.Title, kTitle);
    EXPECT_EQ(codec.Artist, kArtist);
    // No tool set a composer, so reading must not invent one.
    EXPECT_TRUE(codec.Composer.empty());
}

INSTANTIATE_TEST_SUITE_P(EveryTaggedKind, ReferenceTags, ::testing::ValuesIn(TaggedByAReferenceTool()),
                         FormatName);

class TagFiles : public ::testing::Test {
protected:
    void SetUp() override {
        EventLog().SetEnabled(true);
        EventLog().Clear();
        WritePcm16(wave_, 2, 44100, TestSignal(2, 4410));
    }
    void TearDown() override { EventLog().SetEnabled(false); }

    std::filesystem::path MakeFlac(const std::string& tags) {
        const auto file = dir_ / "song.flac";
        // The tags are inserted into the command unquoted, so callers quote any value with spaces
        // themselves, as the kTitle case does.
        RunCommand("flac -s -f " + tags + " " + Quoted(wave_) + " -o " + Quoted(file));
        codec_.FileName = file;
        codec_.CodecType = TCodecType::ctFlac;
        return file;
    }
    // An MP3 file whose ID3v2 tag holds garbage instead of frames; its audio decodes.
    std::filesystem::path MakeMp3WithGarbageTag() {
        const auto mp3 = dir_ / "broken.mp3";
        RunCommand("ffmpeg -v error -y -i " + Quoted(wave_) + " -metadata title=Old -c:a libmp3lame " +
                   Quoted(mp3));
        {
            THandleStream stream(mp3, fmOpenReadWrite);
            stream.SetPosition(10); // past the tag header
            const std::string garbage(20, 'G');
            // Twenty 'G' bytes replace the start of the frames, while the tag header still
            // declares its old size.
            stream.WriteBuffer(garbage.data(), static_cast<int64_t>(garbage.size()));
        }
        // ffmpeg decoding to null shows the audio is still intact, so any later failure comes from
        // the tag alone.
        EXPECT_EQ(RunCommand("ffmpeg -v error -i " + Quoted(mp3) + " -f null - && echo decodes").Output,
                  "decodes\n");
        return mp3;
    }
    static std::string UnreadableLine(const std::filesystem::path& file) {
        // The exact line ReadTags logs for a file whose tags it cannot read.
        return "Can not read the tags of \"" + file.string() + "\"";
    }
    int HiddenFiles() const {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
            count += entry.path().filename().string().rfind(".", 0) == 0;
        return count;
    }

    TTempDir dir_;
    std::filesystem::path temp_ = [this] {
        std::filesystem::create_directory(dir_ / "Temp");
        return dir_ / "Temp";
    }();
    std::filesystem::path wave_ = dir_ / "in.wav";
    // Declared after temp_, so the Temp folder exists when this codec is built.
    Tcodec codec_{temp_};
};

TEST_F(TagFiles, AnUnreadableTagBlockLeavesTheTagsEmptyAndIsLogged) {
    const auto flac = MakeFlac("-T TITLE=Old");
    std::filesystem::resize_file(flac, 1000); // cut inside the metadata
    const auto mp3 = MakeMp3WithGarbageTag();
    for (const auto& [file, type] :
         {std::pair{flac, TCodecType::ctFlac}, std::pair{mp3, TCodecType::ctMP3}}) {
        EventLog().Clear();
        codec_.FileName = file;
        codec_.CodecType = type;
        // A stale value shows that a failed read clears the title instead of leaving it as it was.
        codec_.Title = "from before";
        ReadTags(codec_);
        EXPECT_TRUE(codec_.Title.empty()) << file;
        // Exactly one log line per file, naming that file.
        EXPECT_EQ(EventLog().Lines(), std::vector<std::string>({UnreadableLine(file)}));
    }
}

TEST_F(TagFiles, OpeningReadsTheTagsAndABrokenTagCostsOnlyALogLine) {
    // The test skips when the format table has no row for either extension.
    if (!FindFileFormat("x.flac") || !FindFileFormat("x.mp3"))
        GTEST_SKIP() << "no FLAC or MP3 row in the format table";
    TOpened tagged(temp_);
    tagged.Load(MakeFlac("-T 'TITLE=" + kTitle + "'"));
    ASSERT_NE(tagged.Data.Store, nullptr);
    EXPECT_EQ(tagged.Codec.Title, kTitle);

    const auto mp3 = MakeMp3WithGarbageTag();
    EventLog().Clear();
    TOpened broken(temp_);
    broken.Load(mp3);
    ASSERT_NE(broken.Data.Store, nullptr) << "the audio opens";
    EXPECT_GT(broken.Data.Store->Size(), 0);
    // The broken tag produces no message for the user, only the log line checked below.
    EXPECT_TRUE(broken.Messages.empty());
    const auto lines = EventLog().Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), UnreadableLine(mp3)), lines.end());
}

TEST_F(TagFiles, RewritingChangesOnlyTheNamedFieldsAndKeepsTheAudio) {
    const auto file =
        MakeFlac("-T TITLE=Old -T ALBUM=Kept -T GENRE=Jazz -T GENRE=Funk -T REPLAYGAIN_TRACK_GAIN=-3.0");
    // FLAC stores an MD5 of the audio; the same value afterwards shows the rewrite did not
    // re-encode the audio.
    const std::string md5 = RunCommand("metaflac --show-md5sum " + Quoted(file)).Output;
    ReadTags(codec_);
    // Clearing Title removes TITLE and setting Artist adds ARTIST, while ALBUM, both GENRE entries
    // and the replay-gain tag must stay as written.
    codec_.Title.clear();
    codec_.Artist = kArtist;
    RewriteTags(codec_);
    const std::string tags = RunCommand("metaflac --export-tags-to=- " + Quoted(file)).Output;
    // The two GENRE entries read back as one value joined by "; ".
    EXPECT_EQ(codec_.Genre, "Jazz; Funk");
    EXPECT_EQ(tags,
              "ALBUM=Kept\nARTIST=" + kArtist + "\nGENRE=Jazz\nGENRE=Funk\nREPLAYGAIN_TRACK_GAIN=-3.0\n");
    EXPECT_EQ(RunCommand("metaflac --show-md5sum " + Quoted(file)).Output, md5);
    EXPECT_EQ(RunCommand("flac -s -t " + Quoted(file) + " && echo decoded").Output, "decoded\n");
    // The rewrite must leave no hidden temporary file beside the FLAC file.
    EXPECT_EQ(HiddenFiles(), 0);
}

TEST_F(TagFiles, RewritingAnMp3UpdatesItsOldId3v1TagToo) {
    const auto file = dir_ / "both.mp3";
    // The test relies on lame also writing an ID3v1 tag at the end of the file.
    RunCommand("lame --quiet --add-id3v2 --tt Old --ta Someone --tl Kept " + Quoted(wave_) + " " +
               Quoted(file));
    codec_.FileName = file;
    codec_.CodecType = TCodecType::ctMP3;
    ReadTags(codec_);
    codec_.Title = "New";
    codec_.Artist.clear();
    RewriteTags(codec_);
    // ID3v1: the last 128 bytes, "TAG" and then title, artist and album of 30 bytes each.
    const auto bytes = ReadAll(file);
    ASSERT_GE(bytes.size(), 128u);
    const std::string id3v1(bytes.end() - 128, bytes.end());
    // strnlen stops at the first NUL or after 30 bytes, so a full field with no terminator is
    // still cut to 30.
    const auto field = [&](size_t at) {
        return std::string(id3v1.c_str() + at, ::strnlen(id3v1.c_str() + at, 30));
    };
    ASSERT_EQ(id3v1.substr(0, 3), "TAG");
    EXPECT_EQ(field(3), "New");
    // The cleared artist is written as an empty ID3v1 field, and the untouched album keeps "Kept".
    EXPECT_EQ(field(33), "");
    EXPECT_EQ(field(63), "Kept");
    // A second read must return the rewritten values.
    ReadTags(codec_);
    EXPECT_EQ(codec_.Title, "New");
    EXPECT_EQ(codec_.Album, "Kept");
}

TEST_F(TagFiles, AFailedRewriteLeavesTheFileAsItWas) {
    const auto file = MakeFlac("");
    // Cutting an untagged FLAC file to 1000 bytes makes the rewrite throw TError.
    std::filesystem::resize_file(file, 1000);
    const auto before = ReadAll(file);
    codec_.Title = kTitle;
    EXPECT_THROW(RewriteTags(codec_), TError);
    // The file must be byte for byte as before, with no hidden temporary file left behind.
    EXPECT_EQ(ReadAll(file), before);
    EXPECT_EQ(HiddenFiles(), 0);
}

} // namespace
} // namespace tq::test
