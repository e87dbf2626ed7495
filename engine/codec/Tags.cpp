#include "engine/codec/Tags.h"

#include "engine/codec/Codec.h"
#include "engine/codec/PendingFile.h"
#include "engine/diagnostics/EventLog.h"
#include "engine/shell/Errors.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <memory>
#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/asftag.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/trueaudiofile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>
#include <type_traits>

namespace tq {
namespace {

// The fields in the order the dialog and the tools list them, with TagLib's common
// property name, which each tag kind maps to its own key (Year is ID3v2's recording
// time, Vorbis's "DATE"; Link is ID3v2's user URL frame).
struct TFieldKey {
    TTagField Field;
    const char* Property;
};

const std::array<TFieldKey, 11> kFieldKeys = {{
    {{"Title", &Tcodec::Title}, "TITLE"},
    {{"Album", &Tcodec::Album}, "ALBUM"},
    {{"Artist", &Tcodec::Artist}, "ARTIST"},
    {{"Genre", &Tcodec::Genre}, "GENRE"},
    {{"Track", &Tcodec::Track}, "TRACKNUMBER"},
    {{"Year", &Tcodec::Year}, "DATE"},
    {{"Composer", &Tcodec::Composer}, "COMPOSER"},
    {{"Copyright", &Tcodec::Copyright}, "COPYRIGHT"},
    {{"Language", &Tcodec::Language}, "LANGUAGE"},
    {{"Link", &Tcodec::Link}, "URL"},
    {{"Comment", &Tcodec::Comment}, "COMMENT"},
}};

const std::array<TTagField, 11> kFields = [] {
    std::array<TTagField, 11> fields{};
    std::transform(kFieldKeys.begin(), kFieldKeys.end(), fields.begin(),
                   [](const TFieldKey& key) { return key.Field; });
    return fields;
}();

enum class TTagKind { None, Id3v2, Ape, VorbisComments, Asf };

TTagKind KindOf(TCodecType type) {
    switch (type) {
    case TCodecType::ctMP3:
    case TCodecType::ctTTA:
        return TTagKind::Id3v2;
    case TCodecType::ctMonkeys:
    case TCodecType::ctWavPack:
    case TCodecType::ctMusePack:
        return TTagKind::Ape;
    case TCodecType::ctVorbis:
    case TCodecType::ctFlac:
        return TTagKind::VorbisComments;
    case TCodecType::ctWma:
        return TTagKind::Asf;
    default:
        return TTagKind::None;
    }
}

bool Keeps(TTagKind kind, const TTagField& field) {
    const std::string_view name = field.Name;
    switch (kind) {
    case TTagKind::None:
        return false;
    case TTagKind::VorbisComments:
        return name == "Title" || name == "Album" || name == "Artist" || name == "Genre" || name == "Track" ||
               name == "Year";
    case TTagKind::Ape:
        return name != "Link";
    default:
        return true;
    }
}

// A file opened by TagLib with the tag block its type keeps; Tag is false when the file
// has no such block and none was asked to be created. TagLib 1's Tag base class maps only
// its seven basic fields, so the block's own mapping is bound here.
struct TTaggedFile {
    std::unique_ptr<TagLib::File> File;
    bool Tag = false;
    std::function<TagLib::PropertyMap()> Properties;
    std::function<void(const TagLib::PropertyMap&)> SetProperties;
    // Writes the file back; only MP3 needs more than TagLib's plain save.
    std::function<bool()> Save;
    // Whether the tag block held something TagLib could not read (it skips that quietly).
    std::function<bool()> Unreadable = [] { return false; };
};

// An ID3v2 tag with bytes other than padding but not one frame was unreadable. It is at
// the start of the file in every format that keeps one.
bool Unreadable(TagLib::File& file, TagLib::ID3v2::Tag& tag) {
    const unsigned size = tag.header()->tagSize();
    if (size == 0 || !tag.frameList().isEmpty())
        return false;
    file.seek(TagLib::ID3v2::Header::size());
    const TagLib::ByteVector body = file.readBlock(size);
    return body != TagLib::ByteVector(body.size(), '\0');
}

template <typename TTag> void Bind(TTaggedFile& tagged, TTag* tag) {
    tagged.Tag = tag != nullptr;
    tagged.Properties = [tag] { return tag->properties(); };
    tagged.SetProperties = [tag](const TagLib::PropertyMap& properties) { tag->setProperties(properties); };
    if constexpr (std::is_same_v<TTag, TagLib::ID3v2::Tag>)
        if (tag)
            tagged.Unreadable = [tag, file = tagged.File.get()] { return Unreadable(*file, *tag); };
}

// ASF's own mapping has no link: it is the "WM/AuthorURL" attribute.
constexpr const char* kAsfLink = "WM/AuthorURL";

template <> void Bind(TTaggedFile& tagged, TagLib::ASF::Tag* tag) {
    tagged.Tag = tag != nullptr;
    tagged.Properties = [tag] {
        TagLib::PropertyMap properties = tag->properties();
        if (tag->contains(kAsfLink))
            properties.replace("URL", TagLib::StringList(tag->attribute(kAsfLink).front().toString()));
        return properties;
    };
    tagged.SetProperties = [tag](const TagLib::PropertyMap& properties) {
        tag->setProperties(properties);
        if (properties.contains("URL"))
            tag->setAttribute(kAsfLink, properties["URL"].toString());
        else
            tag->removeItem(kAsfLink);
    };
}

template <typename TFile, typename TGetTag>
TTaggedFile Open(const std::filesystem::path& path, bool create, TGetTag getTag) {
    auto file = std::make_unique<TFile>(path.c_str(), false);
    TFile& opened = *file;
    TTaggedFile tagged{std::move(file), false, {}, {}, [&opened] { return opened.save(); }};
    if (opened.isValid())
        Bind(tagged, getTag(opened, create));
    return tagged;
}

TTaggedFile OpenMpeg(const std::filesystem::path& path, bool create) {
    TTaggedFile tagged = Open<TagLib::MPEG::File>(
        path, create, [](TagLib::MPEG::File& file, bool make) { return file.ID3v2Tag(make); });
    auto& file = static_cast<TagLib::MPEG::File&>(*tagged.File);
    // ID3v1 only stands in when reading a file that has no ID3v2 tag.
    if (!tagged.Tag && !create && file.isValid())
        Bind(tagged, file.ID3v1Tag(false));
    // An old ID3v1 tag beside the ID3v2 gets the same fields, as far as it holds them
    // (30 Latin-1 characters): players that read only it must not show a changed field's old
    // text. A file without one gets none.
    if (create && tagged.Tag)
        tagged.SetProperties = [&file, setId3v2 = tagged.SetProperties](const TagLib::PropertyMap& fields) {
            setId3v2(fields);
            if (file.hasID3v1Tag())
                file.ID3v1Tag()->setProperties(fields);
        };
    // ID3v2.4 keeps UTF-8 as it is; an APE tag of the file stays as it was.
    tagged.Save = [&file] {
        const int tags = TagLib::MPEG::File::ID3v2 | (file.hasID3v1Tag() ? TagLib::MPEG::File::ID3v1 : 0);
        return file.save(tags, TagLib::File::StripNone, TagLib::ID3v2::v4, TagLib::File::DoNotDuplicate);
    };
    return tagged;
}

TTaggedFile OpenTagged(TCodecType type, const std::filesystem::path& path, bool create) {
    switch (type) {
    case TCodecType::ctMP3:
        return OpenMpeg(path, create);
    case TCodecType::ctTTA:
        return Open<TagLib::TrueAudio::File>(
            path, create, [](TagLib::TrueAudio::File& f, bool make) { return f.ID3v2Tag(make); });
    case TCodecType::ctMonkeys:
        return Open<TagLib::APE::File>(path, create,
                                       [](TagLib::APE::File& f, bool make) { return f.APETag(make); });
    case TCodecType::ctWavPack:
        return Open<TagLib::WavPack::File>(
            path, create, [](TagLib::WavPack::File& f, bool make) { return f.APETag(make); });
    case TCodecType::ctMusePack:
        return Open<TagLib::MPC::File>(path, create,
                                       [](TagLib::MPC::File& f, bool make) { return f.APETag(make); });
    case TCodecType::ctVorbis:
        return Open<TagLib::Ogg::Vorbis::File>(path, create,
                                               [](TagLib::Ogg::Vorbis::File& f, bool) { return f.tag(); });
    case TCodecType::ctFlac:
        return Open<TagLib::FLAC::File>(path, create,
                                        [](TagLib::FLAC::File& f, bool make) { return f.xiphComment(make); });
    case TCodecType::ctWma:
        return Open<TagLib::ASF::File>(path, create, [](TagLib::ASF::File& f, bool) { return f.tag(); });
    default:
        return {};
    }
}

void ClearTags(Tcodec& codec) {
    for (const TTagField& field : kFields)
        (codec.*field.Text).clear();
}

// Several values of one field (Vorbis comments allow that) are shown joined.
std::string Joined(const TagLib::StringList& values) {
    return values.toString("; ").to8Bit(true);
}

// The tags dialog's genre list, in its order (the spelling is the list's own).
const std::array<const char*, 132> kGenres = {
    "A Capella",
    "Accoustic",
    "Acid",
    "Acid Jazz",
    "Acid Punk",
    "Altern Rock",
    "Alternative",
    "Ambient",
    "Anime",
    "Avantgarde",
    "Ballad",
    "Bass",
    "Beat",
    "Bebop",
    "Black Metal",
    "Bluegrass",
    "Blues",
    "Booty Bass",
    "Brit Pop",
    "Cabaret",
    "Celtic",
    "Chamber Music",
    "Chanson",
    "Chorus",
    "Classic Rock",
    "Classical",
    "Club",
    "Club-House",
    "Comedy",
    "Country",
    "Crossover",
    "Cult",
    "Dance",
    "Dance Hall",
    "Darkwave",
    "Death Metal",
    "Disco",
    "Dream",
    "Drum & Bass",
    "Duet",
    "Easy Listening",
    "Electronic",
    "Ethic",
    "Eurodance",
    "Euro-House",
    "Euro-Techno",
    "Folk",
    "Folk Rock",
    "Folklore",
    "FreeStyle",
    "Fruitloop",
    "Funk",
    "Fusion",
    "Game",
    "Gospel",
    "Gothic",
    "Groa",
    "Grunge",
    "Hard Rock",
    "Hardcore",
    "Heavy Metal",
    "Hip-Hop",
    "Hip-Hop",
    "House",
    "Humour",
    "Indie",
    "Industrial",
    "Instrumental",
    "Instrumental Pop",
    "Instrumental Rock",
    "Jazz",
    "Jazz-Funk",
    "Jungle",
    "Latin",
    "Lo-Fi",
    "Mediative",
    "Merengue",
    "Metal",
    "Musical",
    "National Folk",
    "Native American",
    "New Age",
    "New Wave",
    "Noise",
    "Oldies",
    "Opera",
    "Other",
    "Polka",
    "Pop",
    "Pop/Funk",
    "Pop-Folk",
    "Port Groovy",
    "Pranks",
    "Primus",
    "Progressive Rock",
    "Psychedelic",
    "Psychedelic Rock",
    "Punk",
    "Punk Rock",
    "Rap",
    "Rave",
    "Reggae",
    "Retro",
    "Rhythmic Soul",
    "Rock",
    "Rock & Roll",
    "Salsa",
    "Samba",
    "Satire",
    "Show Rock",
    "Shwotunes",
    "Ska",
    "Slow Jam",
    "Sonata",
    "Soul",
    "Sound Clip",
    "Soundtrack",
    "Southern Rock",
    "Space",
    "Speech",
    "Swing",
    "Symphonic Rock",
    "Symphony",
    "Tango",
    "Techno",
    "Techno-Industrial",
    "Terror",
    "Thrush Metal",
    "Trailer",
    "Trance",
    "Tribal",
    "Vocal",
};

} // namespace

std::span<const TTagField> TagFields() {
    return kFields;
}

std::span<const char* const> GenreNames() {
    return kGenres;
}

const TTagField* FindTagField(std::string_view name) {
    const auto sameName = [name](const TTagField& field) {
        const std::string_view candidate = field.Name;
        return std::equal(candidate.begin(), candidate.end(), name.begin(), name.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    const auto found = std::find_if(kFields.begin(), kFields.end(), sameName);
    return found == kFields.end() ? nullptr : &*found;
}

bool HoldsTags(TCodecType type) {
    return KindOf(type) != TTagKind::None;
}

bool KeepsTagField(TCodecType type, const TTagField& field) {
    return Keeps(KindOf(type), field);
}

void ReadTags(Tcodec& codec) {
    ClearTags(codec);
    if (!HoldsTags(codec.CodecType))
        return;
    try {
        const TTaggedFile tagged = OpenTagged(codec.CodecType, codec.FileName, false);
        if (!tagged.File->isValid() || tagged.Unreadable()) {
            AddLine("Can not read the tags of \"" + codec.FileName.string() + "\"");
            return;
        }
        if (!tagged.Tag)
            return;
        const TagLib::PropertyMap properties = tagged.Properties();
        for (const TFieldKey& key : kFieldKeys)
            if (Keeps(KindOf(codec.CodecType), key.Field) && properties.contains(key.Property))
                codec.*key.Field.Text = Joined(properties[key.Property]);
    } catch (const std::exception& error) {
        ClearTags(codec);
        AddLine("Can not read the tags of \"" + codec.FileName.string() + "\": " + error.what());
    }
}

void WriteTags(const Tcodec& codec, const std::filesystem::path& file) {
    if (!HoldsTags(codec.CodecType))
        return;
    const TTaggedFile tagged = OpenTagged(codec.CodecType, file, true);
    if (!tagged.Tag)
        throw TError(TErrorKind::Io, "Can not write the tags of \"" + codec.FileName.string() + "\"");
    TagLib::PropertyMap properties = tagged.Properties();
    for (const TFieldKey& key : kFieldKeys) {
        if (!Keeps(KindOf(codec.CodecType), key.Field))
            continue;
        const std::string& text = codec.*key.Field.Text;
        // A field shown as it is stays as it is (several values of it included).
        if (properties.contains(key.Property) && Joined(properties[key.Property]) == text)
            continue;
        if (text.empty())
            properties.erase(key.Property);
        else
            properties.replace(key.Property, TagLib::StringList(TagLib::String(text, TagLib::String::UTF8)));
    }
    tagged.SetProperties(properties);
    if (!tagged.Save())
        throw TError(TErrorKind::Io, "Can not write the tags of \"" + codec.FileName.string() + "\"");
}

void RewriteTags(const Tcodec& codec) {
    TPendingFile pending(codec.FileName, nullptr);
    {
        THandleStream source(codec.FileName, fmOpenRead | fmShareDenyNone);
        pending.Stream().CopyFrom(source, source.Size());
    }
    WriteTags(codec, pending.Path());
    pending.Commit();
}

} // namespace tq
