#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tq {

// Format tags of the encodings the conversion back end knows.
inline constexpr uint16_t kTagPcm = 0x0001;
inline constexpr uint16_t kTagMsAdpcm = 0x0002;
inline constexpr uint16_t kTagIeeeFloat = 0x0003;
inline constexpr uint16_t kTagAlaw = 0x0006;
inline constexpr uint16_t kTagMulaw = 0x0007;
inline constexpr uint16_t kTagImaAdpcm = 0x0011;
inline constexpr uint16_t kTagGsm610 = 0x0031;
inline constexpr uint16_t kTagMpegLayer3 = 0x0055;
inline constexpr uint16_t kTagExtensible = 0xFFFE;

// A wave format record in a fixed 512-byte buffer, laid out as in a "fmt " chunk,
// little-endian: tag, channels, rate, average bytes per second, block align, bits,
// extra size, then up to 494 format-specific bytes.
class TdeWaveFormat {
public:
    static constexpr size_t kBufferSize = 512;
    static constexpr size_t kHeaderSize = 18;
    static constexpr uint16_t kMaxExtraSize = kBufferSize - kHeaderSize;
    // Extensible records carry valid bits, a channel mask and a sub-format GUID.
    static constexpr uint16_t kExtensibleExtraSize = 22;

    // PCM, 2 channels, 11025 Hz, 8 bits: what a record holds before a "fmt " chunk is read.
    TdeWaveFormat() { Reset(); }
    void Reset();

    uint16_t FormatTag() const { return Get16(0); }
    uint16_t Channels() const { return Get16(2); }
    uint32_t SamplesPerSec() const { return Get32(4); }
    uint32_t AvgBytesPerSec() const { return Get32(8); }
    uint16_t BlockAlign() const { return Get16(12); }
    uint16_t BitsPerSample() const { return Get16(14); }
    // Clamped to the buffer: a hostile value never reads past it.
    uint16_t ExtraSize() const;
    // As stored, for checking a record read from a file.
    uint16_t RawExtraSize() const { return Get16(16); }

    void SetFormatTag(uint16_t value) { Set16(0, value); }
    void SetChannels(uint16_t value) { Set16(2, value); }
    void SetSamplesPerSec(uint32_t value) { Set32(4, value); }
    void SetAvgBytesPerSec(uint32_t value) { Set32(8, value); }
    void SetBlockAlign(uint16_t value) { Set16(12, value); }
    void SetBitsPerSample(uint16_t value) { Set16(14, value); }
    // Raises EACMError "The wave format buffer is too small." beyond 494.
    void SetExtraSize(uint16_t value);

    uint16_t Extra16(size_t offset) const { return Get16(kHeaderSize + offset); }
    uint32_t Extra32(size_t offset) const { return Get32(kHeaderSize + offset); }
    void SetExtra16(size_t offset, uint16_t value) { Set16(kHeaderSize + offset, value); }
    void SetExtra32(size_t offset, uint32_t value) { Set32(kHeaderSize + offset, value); }

    // The tag of the encoding: for an extensible record, its sub-format's tag (0 when the
    // sub-format is not one of the tag-derived GUIDs).
    uint16_t EncodingTag() const;
    bool IsExtensible() const { return FormatTag() == kTagExtensible; }
    // Speaker positions of an extensible record; 0 when the record has none.
    uint32_t ChannelMask() const;
    void MakeExtensible(uint32_t channelMask);

    // Bytes of the "fmt " chunk: 16 for plain PCM, otherwise 18 + extra size.
    uint32_t StoredSize() const;

    uint8_t* Data() { return buffer_.data(); }
    const uint8_t* Data() const { return buffer_.data(); }

    bool operator==(const TdeWaveFormat& other) const { return buffer_ == other.buffer_; }

    // "tag name: description", empty when no encoding can describe the record.
    std::string Describe() const;

private:
    uint16_t Get16(size_t offset) const;
    uint32_t Get32(size_t offset) const;
    void Set16(size_t offset, uint16_t value);
    void Set32(size_t offset, uint32_t value);

    std::array<uint8_t, kBufferSize> buffer_{};
};

// Plain PCM (or IEEE float when bits is 32 or 64 and isFloat) with block align and
// average bytes per second worked out.
TdeWaveFormat LinearFormat(int channels, uint32_t rate, int bits, bool isFloat = false);
inline TdeWaveFormat PcmFormat(int channels, uint32_t rate, int bits = 16) {
    return LinearFormat(channels, rate, bits);
}

} // namespace tq
