#pragma once

#include "engine/codec/CodecType.h"
#include "engine/codec/SourceReader.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tq {

// One row of the extension table: which decoder opens files of these extensions. A new
// file format is one reader file and one row here.
struct TFileFormat {
    std::vector<std::string> Extensions; // lower case, with the dot
    TCodecType Type;
    // WAVE: the RIFF reader and the conversion chain get the first attempt.
    bool ConversionChainFirst;
    // The reader way's decoder (for WAVE the second attempt); none where the platform
    // has no decoder for the format.
    std::unique_ptr<TSourceReader> (*MakeReader)();
    TCodecType ReaderType;
};

const std::vector<TFileFormat>& FileFormats();
// The row for a file's extension, compared in lower case; none outside the table.
const TFileFormat* FindFileFormat(const std::filesystem::path& fileName);

} // namespace tq
