/*
 * Holds the table of writable containers and three lookups into it: by codec type, by command-line
 * name and by file extension. Each lookup returns a pointer into the table, which lives for the
 * rest of the program, or null when nothing matches.
 */
#include "engine/codec/Writers.h"

#include <algorithm>
#include <cctype>

namespace tq {
namespace {

// Refusal for containers that accept any channel count and rate.
std::string NoRefusal(const TEncoderSettings&, int, uint32_t) { return {}; }

} // namespace

const std::vector<TWriterFormat>& WriterFormats() {
    // Built once on the first call; the WAVE row has no encoder, so a caller must check Encode
    // before calling it.
    static const std::vector<TWriterFormat> formats = {
        {TCodecType::ctWaveZovure, "WAVE Microsoft (*.wav)", "wav", ".wav", nullptr, NoRefusal},
        {TCodecType::ctMP3, "MP3 Audio (*.mp3)", "mp3", ".mp3", EncodeMp3, NoRefusal},
        {TCodecType::ctVorbis, "Ogg Vorbis (*.ogg *.vob)", "ogg", ".ogg", EncodeVorbis, NoRefusal},
        {TCodecType::ctMonkeys, "Monkey's Audio (*.ape)", "ape", ".ape", EncodeMonkeys, NoRefusal},
        {TCodecType::ctFlac, "FLAC (*.flac)", "flac", ".flac", EncodeFlac, NoRefusal},
        {TCodecType::ctWma, "Windows Media Audio (*.wma *.wm)", "wma", ".wma", EncodeWma, WmaRefusal},
        {TCodecType::ctWavPack, "WavPack (*.wv)", "wv", ".wv", EncodeWavPack, NoRefusal},
        {TCodecType::ctTTA, "True Audio (TTA) (*.tta)", "tta", ".tta", EncodeTrueAudio, NoRefusal},
        {TCodecType::ctMusePack, "MusePack (*.mpc)", "mpc", ".mpc", EncodeMusePack, MusePackRefusal},
    };
    return formats;
}

const TWriterFormat* FindWriterFormat(TCodecType type) {
    // Both WAVE codec types share the one WAVE row.
    if (type == TCodecType::ctWaveAC)
        type = TCodecType::ctWaveZovure;
    const auto& formats = WriterFormats();
    const auto found =
        std::find_if(formats.begin(), formats.end(), [&](const TWriterFormat& format) { return format.Type == type; });
    return found == formats.end() ? nullptr : &*found;
}

const TWriterFormat* FindWriterFormatByName(const std::string& name) {
    const auto& formats = WriterFormats();
    // An exact, case-sensitive match on the command-line name.
    const auto found =
        std::find_if(formats.begin(), formats.end(), [&](const TWriterFormat& format) { return name == format.Name; });
    return found == formats.end() ? nullptr : &*found;
}

const TWriterFormat* WriterFormatOfFile(const std::filesystem::path& fileName) {
    std::string extension = fileName.extension().string();
    // Lower-cased first, so "Song.FLAC" finds ".flac"; a name without an extension gives "" and
    // finds nothing.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // ".wm" is the only alias mapped onto another row's extension.
    if (extension == ".wm")
        extension = ".wma";
    const auto& formats = WriterFormats();
    const auto found = std::find_if(formats.begin(), formats.end(),
                                    [&](const TWriterFormat& format) { return extension == format.Extension; });
    return found == formats.end() ? nullptr : &*found;
}

} // namespace tq
