#include "engine/document/TqStreams.h"

#include "engine/shell/Errors.h"

#include <algorithm>
#include <vector>

namespace tq {

TRemovedBytes RemovedBytesIn(TStream& source) {
    return [&source](int64_t offset, int64_t count, uint8_t* into) {
        source.Seek(offset, TSeekOrigin::Begin);
        source.ReadBuffer(into, count);
    };
}

void DeleteBytes(TStream& stream, int64_t count, int64_t position, const TRemovedBytes& removed) {
    const int64_t size = stream.Size();
    if (position < 0 || position >= size || count <= 0)
        return;
    if (position + count >= size) {
        stream.SetSize(position);
        return;
    }
    MoveDownAndCut(stream, position + count, position, size - position - count, removed);
}

namespace {

constexpr int64_t kMoveReadSize = 65535;

// Where the bytes of a move down stand when it stops: [to, to + moved) holds the first
// moved bytes of the source, the next inHandBytes are in inHand (their write may have
// been cut short), and every byte from to + moved + inHandBytes on is untouched.
struct TMoveDownState {
    int64_t from;
    int64_t to;
    int64_t moved = 0;
    const std::vector<uint8_t>* inHand = nullptr;
    int64_t inHandBytes = 0;
};

// The bytes [start, start + count) as they were before the move: below from the removed
// range (or what is there now, when no one can tell), from from on the moved source.
void BytesBefore(TStream& stream, const TMoveDownState& state, const TRemovedBytes& removed, int64_t start,
                 int64_t count, uint8_t* into) {
    const int64_t end = start + count;
    const int64_t removedEnd = std::min(end, state.from);
    if (start < removedEnd) {
        if (removed) {
            removed(start - state.to, removedEnd - start, into);
        } else {
            stream.Seek(start, TSeekOrigin::Begin);
            stream.ReadBuffer(into, removedEnd - start);
        }
    }
    // Source byte j lies at to + j when it has been written, in the hand when not.
    const int64_t first = std::max(start, state.from) - state.from;
    const int64_t last = end - state.from;
    const int64_t writtenEnd = std::min(last, state.moved);
    uint8_t* out = into + (std::max(start, state.from) - start);
    if (first < writtenEnd) {
        stream.Seek(state.to + first, TSeekOrigin::Begin);
        stream.ReadBuffer(out, writtenEnd - first);
        out += writtenEnd - first;
    }
    for (int64_t j = std::max(first, state.moved); j < last; ++j)
        *out++ = (*state.inHand)[static_cast<size_t>(j - state.moved)];
}

// Puts back every byte the move changed, from the top down so that no moved byte is
// overwritten before it has been read back. Only the bytes that differ are written: past
// a file-size limit or on a full disk the bytes the move never reached stay untouched.
void PutBack(TStream& stream, const TMoveDownState& state, const TRemovedBytes& removed) {
    std::vector<uint8_t> before(static_cast<size_t>(ShiftBlockSize));
    std::vector<uint8_t> now(static_cast<size_t>(ShiftBlockSize));
    for (int64_t end = state.to + state.moved + state.inHandBytes; end > state.to;) {
        const int64_t start = std::max(state.to, end - ShiftBlockSize);
        const int64_t count = end - start;
        BytesBefore(stream, state, removed, start, count, before.data());
        stream.Seek(start, TSeekOrigin::Begin);
        stream.ReadBuffer(now.data(), count);
        const auto differs = std::mismatch(before.begin(), before.begin() + count, now.begin());
        if (differs.first != before.begin() + count) {
            int64_t last = count;
            while (before[static_cast<size_t>(last - 1)] == now[static_cast<size_t>(last - 1)])
                --last;
            const int64_t first = differs.first - before.begin();
            stream.Seek(start + first, TSeekOrigin::Begin);
            stream.Write(before.data() + first, last - first);
        }
        end = start;
    }
}

} // namespace

void MoveDownAndCut(TStream& stream, int64_t from, int64_t to, int64_t length, const TRemovedBytes& removed) {
    std::vector<uint8_t> buffer(static_cast<size_t>(ShiftBlockSize));
    TMoveDownState state{from, to};
    const int64_t toMove = from == to ? 0 : length;
    try {
        while (state.moved < toMove) {
            stream.Seek(from + state.moved, TSeekOrigin::Begin);
            const int64_t n = stream.Read(buffer.data(), std::min(kMoveReadSize, toMove - state.moved));
            if (n <= 0)
                break;
            state.inHand = &buffer;
            state.inHandBytes = n;
            stream.Seek(to + state.moved, TSeekOrigin::Begin);
            stream.Write(buffer.data(), n);
            state.moved += n;
            state.inHandBytes = 0;
        }
        stream.SetSize(to + length);
    } catch (const std::exception& error) {
        try {
            PutBack(stream, state, removed);
        } catch (const std::exception& putBack) {
            throw TStoreNotRestored(error, putBack);
        }
        throw;
    }
}

namespace {

// Moves [from, from + length) to [to, to + length) with to < from, front first.
void MoveDown(TStream& stream, int64_t from, int64_t to, int64_t length, std::vector<uint8_t>& buffer) {
    for (int64_t done = 0; done < length;) {
        const int64_t n = std::min<int64_t>(ShiftBlockSize, length - done);
        stream.Seek(from + done, TSeekOrigin::Begin);
        stream.ReadBuffer(buffer.data(), n);
        stream.Seek(to + done, TSeekOrigin::Begin);
        stream.Write(buffer.data(), n);
        done += n;
    }
}

} // namespace

void InsertGap(TStream& stream, int64_t position, int64_t count) {
    const int64_t size = stream.Size();
    if (position < 0 || position > size || count < 0)
        throw TError(TErrorKind::Io, "Cannot insert " + std::to_string(count) + " bytes at " +
                                         std::to_string(position) + " into \"" + stream.Name() + "\" of " +
                                         std::to_string(size) + " bytes");
    if (count == 0)
        return;
    stream.SetSize(size + count);
    std::vector<uint8_t> buffer(static_cast<size_t>(ShiftBlockSize));
    const int64_t blocks = (size - position) / ShiftBlockSize;
    int64_t moved = 0; // bytes of the tail already at their new place
    try {
        for (int64_t d = 1; d <= blocks; ++d) {
            stream.Seek(size - d * ShiftBlockSize, TSeekOrigin::Begin);
            stream.ReadBuffer(buffer.data(), ShiftBlockSize);
            stream.Seek(size + count - d * ShiftBlockSize, TSeekOrigin::Begin);
            stream.Write(buffer.data(), ShiftBlockSize);
            moved = d * ShiftBlockSize;
        }
        const int64_t rest = (size - position) % ShiftBlockSize;
        if (rest != 0) {
            stream.Seek(position, TSeekOrigin::Begin);
            stream.ReadBuffer(buffer.data(), rest);
            stream.Seek(position + count, TSeekOrigin::Begin);
            stream.Write(buffer.data(), rest);
        }
    } catch (const std::exception& error) {
        // A write failed halfway (a full disk): put the moved part of the tail back and
        // shrink the stream again, so the caller finds its data as it was. The moves back
        // overwrite space that is already allocated.
        try {
            MoveDown(stream, size + count - moved, size - moved, moved, buffer);
            stream.SetSize(size);
        } catch (const std::exception& putBack) {
            throw TStoreNotRestored(error, putBack);
        }
        throw;
    }
}

void InsertBytes(TStream& stream, const void* buffer, int64_t count, int64_t position) {
    InsertGap(stream, position, count);
    stream.Seek(position, TSeekOrigin::Begin);
    stream.Write(buffer, count);
}

void InsertStream(TStream& stream, TStream& source, int64_t position) {
    InsertGap(stream, position, source.Size());
    stream.Seek(position, TSeekOrigin::Begin);
    if (source.Size() > 0)
        stream.CopyFrom(source, 0);
}

void AppendZeros(TStream& stream, int64_t count) {
    constexpr int64_t kBlock = 1024;
    static const std::vector<uint8_t> zeros(kBlock, 0);
    stream.Seek(0, TSeekOrigin::End);
    while (count >= kBlock) {
        stream.Write(zeros.data(), kBlock);
        count -= kBlock;
    }
    if (count > 0)
        stream.Write(zeros.data(), count);
}

int16_t ClipSample(int32_t value) {
    if (value > -32767 && value < 32767)
        return static_cast<int16_t>(value);
    return value > 0 ? 32767 : -32767;
}

} // namespace tq
