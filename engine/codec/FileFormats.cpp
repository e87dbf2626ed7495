/*
 * Holds the table that maps file extensions to codec types and reader factories, and finds a
 * file's row by its extension. FindFileFormat lowers the extension and scans FileFormats in order,
 * returning the first row that lists it. CodecTypeName gives a codec type's enumerator name, and
 * ThrowDecodeError is how readers report a malformed file.
 */
#include "engine/codec/FileFormats.h"

#include "engine/codec/SourceReaders.h"
#include "engine/codec/WaveFileReader.h"
#include "engine/shell/Errors.h"

#include <algorithm>
#include <cctype>

namespace tq {

const char* CodecTypeName(TCodecType type) {
    // Indexed by the enumerator's numeric value, so this order must follow TCodecType's
    // declaration.
    static const char* const names[] = {"ctWaveZovure", "ctWaveAC", "ctMP3",       "ctVorbis", "ctMonkeys",
                                        "ctFlac",       "ctWma",    "ctWavPack",   "ctTTA",    "ctMusePack",
                                        "ctOptimFrog",  "ctAVI",    "ctAC3",       "ctMpeg"};
    return names[static_cast<size_t>(type)];
}

const std::vector<TFileFormat>& FileFormats() {
    // Built once on first use. The .wav row is the only one that puts the conversion chain first
    // and whose reader reports a different codec type.
    static const std::vector<TFileFormat> formats = {
        {{".wav"}, TCodecType::ctWaveZovure, true, MakeWaveFileReader, TCodecType::ctWaveAC},
        {{".mp3"}, TCodecType::ctMP3, false, MakeMp3FileReader, TCodecType::ctMP3},
        {{".ogg"}, TCodecType::ctVorbis, false, MakeVorbisFileReader, TCodecType::ctVorbis},
        {{".ape"}, TCodecType::ctMonkeys, false, MakeMonkeysFileReader, TCodecType::ctMonkeys},
        {{".flac"}, TCodecType::ctFlac, false, MakeFlacFileReader, TCodecType::ctFlac},
        {{".wma", ".wm"}, TCodecType::ctWma, false, MakeWmaFileReader, TCodecType::ctWma},
        {{".wv"}, TCodecType::ctWavPack, false, MakeWavPackFileReader, TCodecType::ctWavPack},
        {{".tta"}, TCodecType::ctTTA, false, MakeTrueAudioFileReader, TCodecType::ctTTA},
        {{".mpc"}, TCodecType::ctMusePack, false, MakeMusepackFileReader, TCodecType::ctMusePack},
        // No OptimFROG decoder exists here: its files get the cannot-decode message.
        {{".ofr"}, TCodecType::ctOptimFrog, false, nullptr, TCodecType::ctOptimFrog},
        {{".avi"}, TCodecType::ctAVI, false, MakeAviFileReader, TCodecType::ctAVI},
        {{".ac3"}, TCodecType::ctAC3, false, MakeAc3FileReader, TCodecType::ctAC3},
        {{".mpg", ".mpeg", ".mp2", ".mp1"}, TCodecType::ctMpeg, false, MakeMpegFileReader, TCodecType::ctMpeg},
    };
    return formats;
}

void ThrowDecodeError(const std::string& detail) { throw TError(TErrorKind::Malformed, detail); }

const TFileFormat* FindFileFormat(const std::filesystem::path& fileName) {
    // extension() keeps the dot, as the table's entries do; a name with no extension matches no
    // row.
    std::string extension = fileName.extension().string();
    // Passing the byte as unsigned char keeps tolower defined for bytes above 127; for example,
    // ".MP3" becomes ".mp3".
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& format : FileFormats())
        if (std::find(format.Extensions.begin(), format.Extensions.end(), extension) != format.Extensions.end())
            return &format;
    return nullptr;
}

} // namespace tq
