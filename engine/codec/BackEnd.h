#pragma once

#include "engine/codec/Encoding.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tq {

// The explicit list of encodings: the conversion chain, Describe and the format chooser
// all read it.
const std::vector<const TEncoding*>& Encodings();
// The encoding of a record (an extensible record by its sub-format), or none.
const TEncoding* FindEncoding(const TdeWaveFormat& format);
// "IMA ADPCM", or "IMA ADPCM (extensible)"; "Unknown" for a tag outside the table.
std::string EncodingName(const TdeWaveFormat& format);

// Whether a record's fields are sane: rate, channels, block align and average bytes
// per second in range, and the encoding's own checks pass. Header fields come from
// files, so nothing downstream may divide by them or size buffers by them otherwise.
bool FormatUsable(const TdeWaveFormat& format);

// Whether a file of this record needs a "fact" chunk to tell its true length.
bool NeedsFactLength(const TdeWaveFormat& format);
// The frames a decode really holds: a "fact" count no larger than what was decoded cuts
// the last block's padding (0 is a count never filled in).
int64_t FramesWithinFact(const TdeWaveFormat& format, std::optional<uint32_t> fact, int64_t decodedFrames);

// The three questions the conversion chain asks.
// Can a stream of A be turned directly into B? Equal usable records always can.
bool CanConvert(const TdeWaveFormat& from, const TdeWaveFormat& to);
// The PCM that a record decodes to (ACM's "suggest" with only the PCM tag fixed).
// Raises EACMConversionError for a record no encoding can decode.
TdeWaveFormat SuggestPcm(const TdeWaveFormat& source);
// Opens a direct conversion; raises EACMCodecError when CanConvert says no.
std::unique_ptr<TBlockConverter> OpenConversion(const TdeWaveFormat& from, const TdeWaveFormat& to);

// The same encoding as like at channels and rate (extensible stays extensible), or
// nothing when the encoding cannot take them.
std::optional<TdeWaveFormat> AdaptFormat(const TdeWaveFormat& like, int channels, uint32_t rate);

} // namespace tq
