#pragma once

#include "engine/codec/SourceReader.h"

#include <memory>
#include <string>

namespace tq {

// The reader of each container, one file each; FileFormats() lists them by extension.
std::unique_ptr<TSourceReader> MakeMp3FileReader();      // mpg123
std::unique_ptr<TSourceReader> MakeVorbisFileReader();   // libvorbisfile
std::unique_ptr<TSourceReader> MakeFlacFileReader();     // libFLAC
std::unique_ptr<TSourceReader> MakeWavPackFileReader();  // WavPack
std::unique_ptr<TSourceReader> MakeMusepackFileReader(); // libmpcdec
std::unique_ptr<TSourceReader> MakeAc3FileReader();      // liba52
// FFmpeg containers
std::unique_ptr<TSourceReader> MakeWmaFileReader();
std::unique_ptr<TSourceReader> MakeTrueAudioFileReader();
std::unique_ptr<TSourceReader> MakeMonkeysFileReader();
std::unique_ptr<TSourceReader> MakeAviFileReader();
// MPEG audio streams through mpg123, MPEG programs through FFmpeg.
std::unique_ptr<TSourceReader> MakeMpegFileReader();

// mpg123 under the FormatName of its row ("MP3", "MPEG").
std::unique_ptr<TSourceReader> MakeMpg123Reader(const char* formatName);
// FFmpeg limited to the demuxers named (comma-separated, as FFmpeg names them).
std::unique_ptr<TSourceReader> MakeFfmpegReader(const char* formatName, const char* demuxers);

// The failure of a decoder halfway through a stream.
[[noreturn]] void ThrowDecodeError(const std::string& detail);

} // namespace tq
