#include "engine/document/TqStreams.h"

#include "engine/shell/Errors.h"

#include <algorithm>
#include <vector>

namespace tq {

void DeleteBytes(TStream& stream, int64_t count, int64_t position) {
    const int64_t size = stream.Size();
    if (position < 0 || position >= size || count <= 0)
        return;
    if (position + count >= size) {
        stream.SetSize(position);
        return;
    }
    constexpr int64_t kReadSize = 65535;
    std::vector<uint8_t> buffer(static_cast<size_t>(ShiftBlockSize));
    int64_t source = position + count;
    int64_t destination = position;
    for (;;) {
        stream.Seek(source, TSeekOrigin::Begin);
        const int64_t n = stream.Read(buffer.data(), kReadSize);
        if (n <= 0)
            break;
        stream.Seek(destination, TSeekOrigin::Begin);
        stream.Write(buffer.data(), n);
        source += n;
        destination += n;
    }
    stream.SetSize(size - count);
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
    } catch (...) {
        // A write failed halfway (a full disk): put the moved part of the tail back and
        // shrink the stream again, so the caller finds its data as it was. The moves back
        // overwrite space that is already allocated.
        try {
            MoveDown(stream, size + count - moved, size - moved, moved, buffer);
            stream.SetSize(size);
        } catch (...) {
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
