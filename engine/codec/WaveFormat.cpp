/*
 * Implements the fixed-buffer wave format record. Get16, Get32, Set16 and Set32 read and write
 * each field as little-endian bytes at its "fmt " chunk offset. The extensible helpers work on the
 * extra bytes after the 18-byte header. MakeExtensible, EncodingTag and ChannelMask share one
 * layout of those extra bytes, and StoredSize says how much of the buffer belongs in a file.
 */
#include "engine/codec/WaveFormat.h"

#include "engine/codec/AcmErrors.h"
#include "engine/codec/BackEnd.h"

#include <algorithm>
#include <cstring>

namespace tq {
namespace {

// Sub-format GUIDs derived from a format tag: tag, then 0000-0010-8000-00AA00389B71.
constexpr uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// Extra bytes of an extensible record: valid bits at 0 (2 bytes), channel mask at 2 (4 bytes) and
// GUID at 6 (16 bytes), 22 in all.
constexpr size_t kSubFormatOffset = 6; // within the extra bytes
constexpr size_t kChannelMaskOffset = 2;

} // namespace

void TdeWaveFormat::Reset() {
    buffer_.fill(0);
    SetFormatTag(kTagPcm);
    SetChannels(2);
    SetSamplesPerSec(11025);
    // 2 channels of 8 bits make a 2-byte block, so 11025 blocks per second come to 22050 bytes.
    SetAvgBytesPerSec(22050);
    SetBlockAlign(2);
    SetBitsPerSample(8);
}

uint16_t TdeWaveFormat::Get16(size_t offset) const {
    // Low byte first: the bytes 0x44 and 0xAC give 0xAC44, that is 44100.
    return static_cast<uint16_t>(buffer_[offset] | (buffer_[offset + 1] << 8));
}

uint32_t TdeWaveFormat::Get32(size_t offset) const {
    return static_cast<uint32_t>(Get16(offset)) | (static_cast<uint32_t>(Get16(offset + 2)) << 16);
}

void TdeWaveFormat::Set16(size_t offset, uint16_t value) {
    buffer_[offset] = static_cast<uint8_t>(value & 0xFF);
    buffer_[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void TdeWaveFormat::Set32(size_t offset, uint32_t value) {
    Set16(offset, static_cast<uint16_t>(value & 0xFFFF));
    Set16(offset + 2, static_cast<uint16_t>(value >> 16));
}

// A stored 0xFFFF, for example, reads back as 494.
uint16_t TdeWaveFormat::ExtraSize() const { return std::min(Get16(16), kMaxExtraSize); }

void TdeWaveFormat::SetExtraSize(uint16_t value) {
    if (value > kMaxExtraSize)
        throw EACMError(kFormatBufferTooSmall);
    Set16(16, value);
}

uint16_t TdeWaveFormat::EncodingTag() const {
    if (!IsExtensible())
        return FormatTag();
    // Too short to hold a GUID, so no tag can be derived.
    if (ExtraSize() < kExtensibleExtraSize)
        return 0;
    const uint8_t* guid = buffer_.data() + kHeaderSize + kSubFormatOffset;
    if (std::memcmp(guid + 2, kGuidTail, sizeof kGuidTail) != 0)
        return 0;
    // The tag is the GUID's first two bytes, low byte first.
    return static_cast<uint16_t>(guid[0] | (guid[1] << 8));
}

uint32_t TdeWaveFormat::ChannelMask() const {
    return IsExtensible() && ExtraSize() >= kExtensibleExtraSize ? Extra32(kChannelMaskOffset) : 0;
}

void TdeWaveFormat::MakeExtensible(uint32_t channelMask) {
    // Read before the format tag is overwritten, since EncodingTag depends on it; a record that is
    // already extensible yields its sub-format tag.
    const uint16_t tag = EncodingTag();
    const uint16_t bits = BitsPerSample();
    SetFormatTag(kTagExtensible);
    SetExtraSize(kExtensibleExtraSize);
    // Valid bits are set to the full bits per sample.
    SetExtra16(0, bits);
    SetExtra32(kChannelMaskOffset, channelMask);
    uint8_t* guid = buffer_.data() + kHeaderSize + kSubFormatOffset;
    guid[0] = static_cast<uint8_t>(tag & 0xFF);
    guid[1] = static_cast<uint8_t>(tag >> 8);
    std::memcpy(guid + 2, kGuidTail, sizeof kGuidTail);
}

uint32_t TdeWaveFormat::StoredSize() const {
    // An extensible record, for example, stores 18 + 22 = 40 bytes.
    return FormatTag() == kTagPcm ? 16 : kHeaderSize + ExtraSize();
}

std::string TdeWaveFormat::Describe() const {
    const TEncoding* encoding = FindEncoding(*this);
    if (!encoding || !FormatUsable(*this))
        return {};
    return EncodingName(*this) + ": " + encoding->Details(*this);
}

TdeWaveFormat LinearFormat(int channels, uint32_t rate, int bits, bool isFloat) {
    TdeWaveFormat format;
    format.SetFormatTag(isFloat ? kTagIeeeFloat : kTagPcm);
    format.SetChannels(static_cast<uint16_t>(channels));
    format.SetSamplesPerSec(rate);
    format.SetBitsPerSample(static_cast<uint16_t>(bits));
    // 2 channels of 16 bits at 44100 Hz give a 4-byte block and 176400 bytes per second.
    format.SetBlockAlign(static_cast<uint16_t>(channels * bits / 8));
    format.SetAvgBytesPerSec(rate * format.BlockAlign());
    // A non-PCM tag still stores the 2-byte extra size, here 0, so its chunk is 18 bytes.
    format.SetExtraSize(0);
    return format;
}

} // namespace tq
