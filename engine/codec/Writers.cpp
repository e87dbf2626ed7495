#include "engine/codec/Writers.h"

#include <algorithm>
#include <cctype>

namespace tq {
namespace {

std::string NoRefusal(const TEncoderSettings&, int, uint32_t) { return {}; }

} // namespace

const std::vector<TWriterFormat>& WriterFormats() {
    static const std::vector<TWriterFormat> formats = {
        {TCodecType::ctWaveZovure, "wav", ".wav", nullptr, NoRefusal},
        {TCodecType::ctMP3, "mp3", ".mp3", EncodeMp3, NoRefusal},
        {TCodecType::ctVorbis, "ogg", ".ogg", EncodeVorbis, NoRefusal},
        {TCodecType::ctMonkeys, "ape", ".ape", EncodeMonkeys, NoRefusal},
        {TCodecType::ctFlac, "flac", ".flac", EncodeFlac, NoRefusal},
        {TCodecType::ctWma, "wma", ".wma", EncodeWma, WmaRefusal},
        {TCodecType::ctWavPack, "wv", ".wv", EncodeWavPack, NoRefusal},
        {TCodecType::ctTTA, "tta", ".tta", EncodeTrueAudio, NoRefusal},
        {TCodecType::ctMusePack, "mpc", ".mpc", EncodeMusePack, MusePackRefusal},
    };
    return formats;
}

const TWriterFormat* FindWriterFormat(TCodecType type) {
    if (type == TCodecType::ctWaveAC)
        type = TCodecType::ctWaveZovure;
    const auto& formats = WriterFormats();
    const auto found =
        std::find_if(formats.begin(), formats.end(), [&](const TWriterFormat& format) { return format.Type == type; });
    return found == formats.end() ? nullptr : &*found;
}

const TWriterFormat* FindWriterFormatByName(const std::string& name) {
    const auto& formats = WriterFormats();
    const auto found =
        std::find_if(formats.begin(), formats.end(), [&](const TWriterFormat& format) { return name == format.Name; });
    return found == formats.end() ? nullptr : &*found;
}

const TWriterFormat* WriterFormatOfFile(const std::filesystem::path& fileName) {
    std::string extension = fileName.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".wm")
        extension = ".wma";
    const auto& formats = WriterFormats();
    const auto found = std::find_if(formats.begin(), formats.end(),
                                    [&](const TWriterFormat& format) { return extension == format.Extension; });
    return found == formats.end() ? nullptr : &*found;
}

} // namespace tq
