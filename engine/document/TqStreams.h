#pragma once

#include "engine/document/Stream.h"

#include <cstdint>

namespace tq {

// Splicing inside a stream by shifting its tail, never loading the whole stream.
inline constexpr int64_t ShiftBlockSize = 65536;

// Removes count bytes at position; a range past the end truncates at position.
void DeleteBytes(TStream& stream, int64_t count, int64_t position);
// Opens a gap of count bytes at position (the gap keeps old contents). A position
// outside [0, size] or a negative count raises TError: a cursor left past the end would
// otherwise corrupt the tail.
void InsertGap(TStream& stream, int64_t position, int64_t count);
void InsertBytes(TStream& stream, const void* buffer, int64_t count, int64_t position);
// Inserts the whole of source at position.
void InsertStream(TStream& stream, TStream& source, int64_t position);
void AppendZeros(TStream& stream, int64_t count);
// Limits to ±32767 (the negative limit is -32767, not -32768).
int16_t ClipSample(int32_t value);

} // namespace tq
