#pragma once

#include <cstdint>

namespace tq {

// How a document's audio came in, and how it is to be written.
enum class TCodecType : uint8_t {
    ctWaveZovure, // WAVE through the RIFF reader/writer and the conversion chain
    ctWaveAC,     // WAVE through the generic wave reader
    ctMP3,
    ctVorbis,
    ctMonkeys,
    ctFlac,
    ctWma,
    ctWavPack,
    ctTTA,
    ctMusePack,
    ctOptimFrog,
    ctAVI,
    ctAC3,
    ctMpeg,
};

// The value's name as the log prints it: "ctWaveZovure".
const char* CodecTypeName(TCodecType type);

} // namespace tq
