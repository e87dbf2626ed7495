#pragma once

#include "engine/document/Stream.h"
#include "engine/shell/Errors.h"

#include <cstdint>
#include <functional>

namespace tq {

// Splicing inside a stream by shifting its tail, never loading the whole stream.
inline constexpr int64_t ShiftBlockSize = 65536;

// A change that failed and could not put the store back either: the store is not as it
// was, so the step's saved copy of the old samples must not be thrown away.
class TStoreNotRestored : public TError {
public:
    TStoreNotRestored(const std::exception& failure, const std::exception& putBack)
        : TError(TErrorKind::Io, std::string(failure.what()) +
                                     " The document could not be put back as it was: " + putBack.what()) {}
};

// Reads the bytes [offset, offset + count) of a range that a splice removes. A splice
// that fails halfway has overwritten part of that range and needs them to put it back.
using TRemovedBytes = std::function<void(int64_t offset, int64_t count, uint8_t* into)>;
// The removed range as it is held in source, from the source's start (an undo file).
TRemovedBytes RemovedBytesIn(TStream& source);

// Removes count bytes at position; a range past the end truncates at position. Should a
// read, write or the resize fail while the tail moves down, the moved bytes go back and
// the removed ones are read from removed, so the stream is as before when the error
// reaches the caller (TStoreNotRestored when even that failed). Without removed the
// removed range is taken to hold nothing worth keeping (a gap not yet filled) and only
// the tail is put back.
void DeleteBytes(TStream& stream, int64_t count, int64_t position, const TRemovedBytes& removed = {});
// Moves the length bytes at from down to to (to < from), front first, and cuts the
// stream at to + length. A failure puts everything back as DeleteBytes does; removed
// then supplies the bytes [to, from).
void MoveDownAndCut(TStream& stream, int64_t from, int64_t to, int64_t length, const TRemovedBytes& removed);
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
