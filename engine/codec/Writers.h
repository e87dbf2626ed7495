#pragma once

#include "engine/codec/CodecType.h"
#include "engine/codec/Encoder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tq {

// One writable container: the save dialog's type, its extension, the name the command
// line takes, and the encoder. WAVE is written by the RIFF writer and has no encoder. The
// rows are in the order of the save dialog's types.
struct TWriterFormat {
    TCodecType Type;
    const char* Filter;    // the save dialog's type
    const char* Name;      // "flac"
    const char* Extension; // ".flac"
    TEncodeFunction Encode;
    // The refusal for a document of channels and rate, said before anything is written
    // ("" when the encoder takes it).
    std::string (*Refusal)(const TEncoderSettings& settings, int channels, uint32_t rate);
};

const std::vector<TWriterFormat>& WriterFormats();
const TWriterFormat* FindWriterFormat(TCodecType type);
const TWriterFormat* FindWriterFormatByName(const std::string& name);
// The container a file name's extension asks for (lower-cased), if any; WAVE included.
const TWriterFormat* WriterFormatOfFile(const std::filesystem::path& fileName);

// The encoders, one file each.
void EncodeMp3(TEncodeJob& job);
void EncodeVorbis(TEncodeJob& job);
void EncodeMonkeys(TEncodeJob& job);
void EncodeFlac(TEncodeJob& job);
void EncodeWma(TEncodeJob& job);
void EncodeWavPack(TEncodeJob& job);
void EncodeTrueAudio(TEncodeJob& job);
void EncodeMusePack(TEncodeJob& job);
std::string MusePackRefusal(const TEncoderSettings& settings, int channels, uint32_t rate);
std::string WmaRefusal(const TEncoderSettings& settings, int channels, uint32_t rate);

} // namespace tq
