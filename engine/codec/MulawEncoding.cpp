/*
 * Converts 16-bit linear samples to and from 8-bit mu-law codes, and offers the pair as a
 * companded encoding.
 */
#include "engine/codec/Companded.h"
#include "engine/codec/Encodings.h"

namespace tq {
namespace {

// ITU-T G.711 mu-law on the 14 most significant bits of a 16-bit sample.
constexpr int kBias = 0x84;
constexpr int kClip = 8159;
constexpr int kSegmentEnds[8] = {0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF};

uint8_t CompressMulaw(int16_t sample) {
    int value = sample >> 2;
    int mask = 0xFF;
    // Negative values keep the sign bit of the code clear (mask 0x7F), and positive ones set it
    // (mask 0xFF). In both cases the final XOR inverts the seven other bits.
    if (value < 0) {
        value = -value;
        mask = 0x7F;
    }
    if (value > kClip)
        value = kClip;
    value += kBias >> 2;
    int segment = 0;
    while (segment < 8 && value > kSegmentEnds[segment])
        ++segment;
    // Only a clipped value gets here: 8159 plus 33 is 8192, which passes the last end of 0x1FFF.
    // It yields the loudest code for its sign.
    if (segment >= 8)
        return static_cast<uint8_t>(0x7F ^ mask);
    return static_cast<uint8_t>(((segment << 4) | ((value >> (segment + 1)) & 0xF)) ^ mask);
}

int16_t ExpandMulaw(uint8_t code) {
    code = static_cast<uint8_t>(~code);
    int value = ((code & 0x0F) << 3) + kBias;
    value <<= (code & 0x70) >> 4;
    return static_cast<int16_t>((code & 0x80) ? kBias - value : value - kBias);
}

} // namespace

const TEncoding& MulawEncoding() {
    static const TCompandedEncoding encoding(kTagMulaw, "CCITT u-Law", ExpandMulaw, CompressMulaw);
    return encoding;
}

} // namespace tq
