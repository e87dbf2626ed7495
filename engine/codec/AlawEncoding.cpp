/*
 * Converts 16-bit samples to and from one-byte G.711 A-law codes, and registers the pair as the
 * A-law encoding.
 */
#include "engine/codec/Companded.h"
#include "engine/codec/Encodings.h"

namespace tq {
namespace {

// ITU-T G.711 A-law on the 13 most significant bits of a 16-bit sample.
constexpr int kSegmentEnds[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};

uint8_t CompressAlaw(int16_t sample) {
    // The shift keeps the 13 most significant bits; a negative value is folded to -value-1, so -1
    // shares magnitude 0 with 0 and -4096 becomes 4095 without overflow.
    int value = sample >> 3;
    int mask = 0xD5;
    if (value < 0) {
        mask = 0x55;
        value = -value - 1;
    }
    int segment = 0;
    // The segment is the first whose end is not below the magnitude; a magnitude past the last end
    // clips to the largest code.
    while (segment < 8 && value > kSegmentEnds[segment])
        ++segment;
    if (segment >= 8)
        return static_cast<uint8_t>(0x7F ^ mask);
    int code = segment << 4;
    code |= segment < 2 ? (value >> 1) & 0xF : (value >> segment) & 0xF;
    return static_cast<uint8_t>(code ^ mask);
}

int16_t ExpandAlaw(uint8_t code) {
    code ^= 0x55;
    int value = (code & 0x0F) << 4;
    const int segment = (code & 0x70) >> 4;
    if (segment == 0)
        value += 8;
    else
        value = (value + 0x108) << (segment - 1);
    return static_cast<int16_t>((code & 0x80) ? value : -value);
}

} // namespace

const TEncoding& AlawEncoding() {
    static const TCompandedEncoding encoding(kTagAlaw, "CCITT A-Law", ExpandAlaw, CompressAlaw);
    return encoding;
}

} // namespace tq
