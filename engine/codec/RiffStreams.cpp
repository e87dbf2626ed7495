/*
 * Reads and writes RIFF WAVE files over a TStream. The reader scans the chunk list once for the
 * format, the optional fact count and the data chunk. It then serves the data either through
 * TdeSubStream windows or through its own ReadData cursor, and both set the stream's position
 * before each access. The writer emits the header on the first data and appends the data; Complete
 * then patches both size fields.
 */
#include "engine/codec/RiffStreams.h"

#include "engine/codec/AcmErrors.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace tq {
namespace {

constexpr int64_t kChunkHeaderSize = 8;
constexpr int64_t kMinFormatChunk = 16;
// The largest size a 32-bit RIFF size field can hold.
constexpr int64_t kMaxRiffSize = 0xFFFFFFFFLL;

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Chunk ids compare case-insensitively, so "FMT " matches "fmt " too.
bool SameId(const uint8_t* id, const char* expected) {
    for (int i = 0; i < 4; ++i)
        if (std::tolower(id[i]) != std::tolower(static_cast<unsigned char>(expected[i])))
            return false;
    return true;
}

[[noreturn]] void InvalidFormat() { throw EACMAudioReadError(kInvalidFileFormat); }

void Put32(TStream& stream, uint32_t value) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    stream.WriteBuffer(bytes, 4);
}

} // namespace

int64_t TdeSubStream::Read(void* buffer, int64_t count) {
    // Clamped to what is left of the window. The base position is set on every call because other
    // users of the same stream move it.
    count = std::clamp<int64_t>(count, 0, size_ - position_);
    if (count == 0)
        return 0;
    base_.SetPosition(offset_ + position_);
    const int64_t done = base_.Read(buffer, count);
    position_ += done;
    return done;
}

int64_t TdeSubStream::Write(const void* buffer, int64_t count) {
    if (position_ + count > size_)
        throw ESubStreamError(kWritePastEnd);
    base_.SetPosition(offset_ + position_);
    const int64_t done = base_.Write(buffer, count);
    position_ += done;
    return done;
}

int64_t TdeSubStream::Seek(int64_t offset, TSeekOrigin origin) {
    const int64_t from = origin == TSeekOrigin::Begin ? 0 : origin == TSeekOrigin::Current ? position_ : size_;
    // Seeks clamp into the window rather than fail: from Begin, -10 lands on 0, and anything past
    // the end lands on size_.
    position_ = std::clamp<int64_t>(from + offset, 0, size_);
    return position_;
}

void TdeSubStream::SetSize(int64_t size) {
    // The window never grows; a smaller size is accepted and changes nothing.
    if (size > size_)
        throw ESubStreamError(kWritePastEnd);
}

TdeRIFFAudioReader::TdeRIFFAudioReader(TStream& stream) : stream_(stream) {
    const int64_t size = stream_.Size();
    uint8_t header[12];
    stream_.SetPosition(0);
    if (stream_.Read(header, 12) != 12 || !SameId(header, "RIFF") || Le32(header + 4) == 0 ||
        !SameId(header + 8, "WAVE"))
        InvalidFormat();
    bool haveFormat = false;
    int64_t position = 12;
    while (position + kChunkHeaderSize <= size && !(haveFormat && dataStart_ >= 0)) {
        uint8_t chunk[kChunkHeaderSize];
        stream_.SetPosition(position);
        if (stream_.Read(chunk, kChunkHeaderSize) != kChunkHeaderSize)
            break;
        const int64_t length = Le32(chunk + 4);
        const int64_t body = position + kChunkHeaderSize;
        if (SameId(chunk, "fmt ")) {
            // The stream already stands at the chunk body once the chunk header has been read, and
            // ReadFormatChunk and ReadFactChunk rely on that.
            ReadFormatChunk(length);
            haveFormat = true;
        } else if (SameId(chunk, "fact")) {
            ReadFactChunk(length);
        } else if (SameId(chunk, "data")) {
            dataStart_ = body;
            // A data chunk that claims more than the file holds is cut to the bytes actually
            // present.
            dataSize_ = std::min(length, size - body);
        }
        // Chunk bodies are padded to an even length: a 5-byte chunk at 12 has its body at 20, and
        // the next chunk starts at 26.
        position = body + length + (length & 1);
    }
    if (!haveFormat || dataStart_ < 0)
        InvalidFormat();
}

void TdeRIFFAudioReader::ReadFormatChunk(int64_t length) {
    if (length < kMinFormatChunk || length > static_cast<int64_t>(TdeWaveFormat::kBufferSize))
        InvalidFormat();
    format_.Reset();
    format_.SetExtraSize(0);
    if (stream_.Read(format_.Data(), length) != length)
        InvalidFormat();
    // A chunk shorter than the header may have written part of the extra-size field, so it is
    // cleared again. Otherwise, the declared extra bytes must fit inside the chunk.
    if (length < static_cast<int64_t>(TdeWaveFormat::kHeaderSize))
        format_.SetExtraSize(0);
    else if (format_.RawExtraSize() > length - static_cast<int64_t>(TdeWaveFormat::kHeaderSize))
        InvalidFormat();
}

// A "fact" too short for its count is ignored, like any chunk the reader does not need.
void TdeRIFFAudioReader::ReadFactChunk(int64_t length) {
    uint8_t count[4];
    if (length >= 4 && stream_.Read(count, 4) == 4)
        factFrames_ = Le32(count);
}

TdeSubStream& TdeRIFFAudioReader::GetDataStream(int index) {
    if (index != 0)
        throw EACMAudioStreamError(kInvalidFileFormat);
    // Each call adds a new window owned by the reader, so the returned references stay valid while
    // the reader lives.
    subStreams_.push_back(std::make_unique<TdeSubStream>(stream_, dataStart_, dataSize_));
    return *subStreams_.back();
}

int64_t TdeRIFFAudioReader::ReadData(void* buffer, int64_t length) {
    // ReadData keeps its own cursor, independent of any sub-stream.
    length = std::clamp<int64_t>(length, 0, dataSize_ - readPosition_);
    stream_.SetPosition(dataStart_ + readPosition_);
    const int64_t done = length > 0 ? stream_.Read(buffer, length) : 0;
    readPosition_ += done;
    return done;
}

TdeRIFFAudioWriter::TdeRIFFAudioWriter(TStream& stream) : stream_(stream), riffStart_(stream.Position()) {}

void TdeRIFFAudioWriter::WriteHeader() {
    const uint32_t formatSize = Format.StoredSize();
    stream_.WriteBuffer("RIFF", 4);
    Put32(stream_, 0);
    stream_.WriteBuffer("WAVE", 4);
    stream_.WriteBuffer("fmt ", 4);
    Put32(stream_, formatSize);
    stream_.WriteBuffer(Format.Data(), formatSize);
    if (FactFrames) {
        stream_.WriteBuffer("fact", 4);
        Put32(stream_, 4);
        Put32(stream_, *FactFrames);
    }
    // Both size fields are written as 0 here and patched by Complete.
    dataChunkStart_ = stream_.Position();
    stream_.WriteBuffer("data", 4);
    Put32(stream_, 0);
}

void TdeRIFFAudioWriter::MakeRoomFor(int64_t size) {
    // The header is written on the first data, so Format and FactFrames must be set before that.
    if (dataChunkStart_ < 0)
        WriteHeader();
    // RIFF sizes are 32-bit: refuse before writing what could never be completed.
    if (dataChunkStart_ - riffStart_ + kChunkHeaderSize + bytesWritten_ + size + 1 > kMaxRiffSize)
        throw TError(TErrorKind::Unsupported, "The audio is too long for a WAVE file.");
}

void TdeRIFFAudioWriter::WriteData(const void* data, int64_t size) {
    MakeRoomFor(size);
    stream_.WriteBuffer(data, size);
    bytesWritten_ += size;
}

void TdeRIFFAudioWriter::CopyData(const THandleStream& source, int64_t from, int64_t size) {
    MakeRoomFor(size);
    stream_.CopyRangeFrom(source, from, size);
    bytesWritten_ += size;
}

void TdeRIFFAudioWriter::Complete() {
    if (dataChunkStart_ < 0)
        WriteHeader();
    if (bytesWritten_ & 1) {
        const uint8_t pad = 0;
        stream_.WriteBuffer(&pad, 1);
    }
    const int64_t end = stream_.Position();
    stream_.SetPosition(riffStart_ + 4);
    // Example: with a 44-byte header and 1001 data bytes, one pad byte brings the end to 1046. The
    // RIFF size is then 1038, and the data size stays 1001 because it excludes the pad.
    Put32(stream_, static_cast<uint32_t>(end - riffStart_ - 8));
    stream_.SetPosition(dataChunkStart_ + 4);
    Put32(stream_, static_cast<uint32_t>(bytesWritten_));
    stream_.SetPosition(end);
}

} // namespace tq
