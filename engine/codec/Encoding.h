#pragma once

#include "engine/codec/WaveFormat.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tq {

// Flags of a block handed to a conversion: the first block, a block in the middle,
// the last block.
inline constexpr uint32_t kConvertStart = 0x1;
inline constexpr uint32_t kConvertBlockAligned = 0x2;
inline constexpr uint32_t kConvertEnd = 0x4;

// One conversion stream between two formats.
class TBlockConverter {
public:
    virtual ~TBlockConverter() = default;
    // Converts what it can and replaces out with the result. Input that does not fill a
    // whole block waits for the next call; the last block (kConvertEnd) finishes it.
    virtual void Convert(const uint8_t* data, size_t size, uint32_t flags, std::vector<uint8_t>& out) = 0;
};

// A converter that works in whole input blocks (frames, ADPCM blocks, GSM pairs). The
// first call (kConvertStart) forgets what an earlier stream left behind.
class TFramedConverter : public TBlockConverter {
public:
    void Convert(const uint8_t* data, size_t size, uint32_t flags, std::vector<uint8_t>& out) final;

protected:
    explicit TFramedConverter(size_t inputBlock) : inputBlock_(inputBlock) {}
    size_t InputBlock() const { return inputBlock_; }
    // Appends the conversion of count whole input blocks.
    virtual void ConvertBlocks(const uint8_t* data, size_t count, std::vector<uint8_t>& out) = 0;
    // Appends the conversion of the last, partial block (1 to InputBlock()-1 bytes).
    virtual void ConvertTail(const uint8_t* data, size_t size, std::vector<uint8_t>& out) = 0;
    // Called at kConvertStart so that a stream restarts from a clean state.
    virtual void Restart() {}
    // Called at kConvertEnd after the tail, for converters that hold output back.
    virtual void Finish(std::vector<uint8_t>&) {}

private:
    size_t inputBlock_;
    std::vector<uint8_t> pending_;
};

// One encoding of the table: what the conversion back end knows about it.
class TEncoding {
public:
    virtual ~TEncoding() = default;
    virtual uint16_t Tag() const = 0;
    // The short name ("IMA ADPCM") that FormatName and Describe show.
    virtual const char* TagName() const = 0;
    // Whether the fields of a record are safe to convert: a record whose block align,
    // extra bytes or channels this encoding cannot handle is "not convertible".
    virtual bool Valid(const TdeWaveFormat& format) const = 0;
    // The text after "tag name: ".
    virtual std::string Details(const TdeWaveFormat& format) const;
    // The PCM a record of this encoding decodes to.
    virtual TdeWaveFormat DecodesTo(const TdeWaveFormat& format) const;
    // Linear encodings (PCM, IEEE float) convert among each other directly.
    virtual bool Linear() const { return false; }
    // Whether the last block of a stream is padded with silence, so that only a "fact"
    // chunk tells how many frames the data really holds.
    virtual bool PadsLastBlock() const { return false; }
    virtual std::unique_ptr<TBlockConverter> OpenDecoder(const TdeWaveFormat& format) const = 0;
    virtual std::unique_ptr<TBlockConverter> OpenEncoder(const TdeWaveFormat& format) const = 0;
    // This encoding at channels and rate, or nothing when it cannot take them. like is
    // the record being adapted, so that a setting such as a bit rate can carry over.
    virtual std::optional<TdeWaveFormat> Make(const TdeWaveFormat& like, int channels, uint32_t rate) const = 0;
};

// Little-endian helpers for the codecs. Sample buffers are copied to the byte streams as
// they are, which is the WAVE layout only on little-endian machines.
static_assert(std::endian::native == std::endian::little);

inline void AppendSamples(std::vector<uint8_t>& out, const int16_t* samples, size_t count) {
    if (count == 0)
        return;
    const size_t start = out.size();
    out.resize(start + count * 2);
    std::memcpy(out.data() + start, samples, count * 2);
}

inline int16_t ReadLe16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

// Block codecs that treat the last, short block like a whole one.
class TEachBlockConverter : public TFramedConverter {
protected:
    using TFramedConverter::TFramedConverter;
    virtual void ConvertOne(const uint8_t* data, size_t size, std::vector<uint8_t>& out) = 0;
    void ConvertBlocks(const uint8_t* data, size_t count, std::vector<uint8_t>& out) final {
        for (size_t i = 0; i < count; ++i, data += InputBlock())
            ConvertOne(data, InputBlock(), out);
    }
    void ConvertTail(const uint8_t* data, size_t size, std::vector<uint8_t>& out) final { ConvertOne(data, size, out); }
};

// Encoders of fixed blocks: inputValues 16-bit values become outputBlock bytes; the last
// partial block is padded with silence rather than dropped.
class TBlockEncoder : public TEachBlockConverter {
protected:
    TBlockEncoder(size_t inputValues, size_t outputBlock)
        : TEachBlockConverter(inputValues * 2), values_(inputValues), outputBlock_(outputBlock) {}
    virtual void EncodeBlock(const int16_t* values, uint8_t* block) = 0;

private:
    void ConvertOne(const uint8_t* data, size_t size, std::vector<uint8_t>& out) final {
        std::fill(values_.begin(), values_.end(), 0);
        for (size_t i = 0; i < size / 2; ++i)
            values_[i] = ReadLe16(data + 2 * i);
        const size_t start = out.size();
        out.resize(start + outputBlock_);
        EncodeBlock(values_.data(), out.data() + start);
    }

    std::vector<int16_t> values_;
    size_t outputBlock_;
};

// Rates the formats are offered at; any rate within the limits opens.
inline constexpr uint32_t kMinRate = 1;
inline constexpr uint32_t kMaxRate = 1536000;
inline constexpr int kMaxChannels = 64;

} // namespace tq
