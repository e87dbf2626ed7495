#pragma once

#include "engine/codec/WaveFormat.h"
#include "engine/document/Stream.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tq {

// A read-only window on another stream: reads stop at its end, seeks are clamped to
// it, and writing past its end raises ESubStreamError.
class TdeSubStream : public TStream {
public:
    TdeSubStream(TStream& base, int64_t offset, int64_t size) : base_(base), offset_(offset), size_(size) {}

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() const override { return size_; }
    void SetSize(int64_t size) override;
    std::string Name() const override { return base_.Name(); }

private:
    TStream& base_;
    int64_t offset_;
    int64_t size_;
    int64_t position_ = 0;
};

// Reads the "fmt " and "data" chunks of a RIFF WAVE stream. Header fields are outside
// input: a "fmt " chunk shorter than 16 or longer than 512 bytes, or whose extra size
// runs past it, is "Invalid file format."; a "data" length past the end of the
// stream is cut to what the stream holds.
class TdeRIFFAudioReader {
public:
    // Raises EACMAudioReadError "Invalid file format.".
    explicit TdeRIFFAudioReader(TStream& stream);

    const TdeWaveFormat& Format() const { return format_; }
    int64_t DataStart() const { return dataStart_; }
    int64_t DataSize() const { return dataSize_; }
    // The frame count of a "fact" chunk before the data, when there is one.
    std::optional<uint32_t> FactFrames() const { return factFrames_; }
    int StreamCount() const { return 1; }
    // The data chunk as a sub-stream, owned by the reader.
    TdeSubStream& GetDataStream(int index);
    // Reads from the start of the data, at most DataSize() bytes in all.
    int64_t ReadData(void* buffer, int64_t length);

private:
    void ReadFormatChunk(int64_t length);
    void ReadFactChunk(int64_t length);

    TStream& stream_;
    TdeWaveFormat format_;
    int64_t dataStart_ = -1;
    int64_t dataSize_ = 0;
    std::optional<uint32_t> factFrames_;
    int64_t readPosition_ = 0;
    std::vector<std::unique_ptr<TdeSubStream>> subStreams_;
};

// Writes a RIFF WAVE stream: header before the first data, sizes on Complete.
class TdeRIFFAudioWriter {
public:
    explicit TdeRIFFAudioWriter(TStream& stream);

    // The format written; set before the first WriteData.
    TdeWaveFormat Format;
    // When set (before the first WriteData), a "fact" chunk holding this frame count
    // goes before the data.
    std::optional<uint32_t> FactFrames;

    void WriteData(const void* data, int64_t size);
    // Data taken from a file as it is (the kernel copies it where it can).
    void CopyData(const THandleStream& source, int64_t from, int64_t size);
    // Writes the pad byte after odd data and the RIFF and data sizes. A writer that got
    // no data still writes a whole header, so an empty document saves a valid file.
    void Complete();
    int64_t BytesWritten() const { return bytesWritten_; }

private:
    void WriteHeader();
    // Writes the header first; refuses data that would make the file too long.
    void MakeRoomFor(int64_t size);

    TStream& stream_;
    int64_t riffStart_;
    int64_t dataChunkStart_ = -1;
    int64_t bytesWritten_ = 0;
};

} // namespace tq
