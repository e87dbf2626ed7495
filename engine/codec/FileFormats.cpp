#include "engine/codec/FileFormats.h"

#include "engine/codec/WaveFileReader.h"

#include <algorithm>
#include <cctype>

namespace tq {

const char* CodecTypeName(TCodecType type) {
    static const char* const names[] = {"ctWaveZovure", "ctWaveAC", "ctMP3",       "ctVorbis", "ctMonkeys",
                                        "ctFlac",       "ctWma",    "ctWavPack",   "ctTTA",    "ctMusePack",
                                        "ctOptimFrog",  "ctAVI",    "ctAC3",       "ctMpeg"};
    return names[static_cast<size_t>(type)];
}

const std::vector<TFileFormat>& FileFormats() {
    static const std::vector<TFileFormat> formats = {
        {{".wav"}, TCodecType::ctWaveZovure, true, MakeWaveFileReader, TCodecType::ctWaveAC},
    };
    return formats;
}

const TFileFormat* FindFileFormat(const std::filesystem::path& fileName) {
    std::string extension = fileName.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& format : FileFormats())
        if (std::find(format.Extensions.begin(), format.Extensions.end(), extension) != format.Extensions.end())
            return &format;
    return nullptr;
}

} // namespace tq
