// The conversion loops built for speed give the bytes of plain sample-by-sample code
// written here from the formats' definitions.
#include "engine/codec/BackEnd.h"
#include "engine/codec/DocumentModel.h"
#include "engine/codec/ImaAdpcm.h"
#include "engine/codec/Linear.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace tq {
namespace {

// One sample encoding: bit width, float or integer, and bytes per sample. Integer kinds are
// little-endian; u8 is unsigned around 128, and the others are two's complement.
struct TKind {
    const char* Name;
    int Bits;
    bool Float;
    int Bytes;
};

// Every ordered pair of these kinds is converted, including each kind to itself.
const TKind kKinds[] = {{"u8", 8, false, 1},   {"s16", 16, false, 2}, {"s24", 24, false, 3},
                        {"s32", 32, false, 4}, {"f32", 32, true, 4},  {"f64", 64, true, 8}};

// Maps a sample to a double: an integer is divided by half its range. For example, s16 bytes 00 80
// give 32768, which is at least 32768, so it becomes −32768 and reads as −1.0.
double PlainRead(const uint8_t* p, const TKind& kind) {
    if (kind.Float) {
        if (kind.Bytes == 4) {
            float value;
            std::memcpy(&value, p, 4);
            return value;
        }
        double value;
        std::memcpy(&value, p, 8);
        return value;
    }
    // u8: byte 0 reads as −1.0 and byte 255 as 127/128.
    if (kind.Bytes == 1)
        return (p[0] - 128) / 128.0;
    int64_t value = 0;
    // Starts from the last, most significant byte, so each step shifts the earlier bytes up by 8
    // bits.
    for (int i = kind.Bytes - 1; i >= 0; --i)
        value = value * 256 + p[i];
    // Sign extension: for s24 the range is 16777216, and any value at or above 8388608 is shifted
    // down by the full range.
    const int64_t range = int64_t{1} << kind.Bits;
    if (value >= range / 2)
        value -= range;
    return static_cast<double>(value) / static_cast<double>(range / 2);
}

// The reverse of PlainRead. Integers come from the library's Quantise at the kind's bit width and
// are stored low byte first through uint64_t, which keeps the two's-complement bits of negative
// values.
void PlainWrite(double value, const TKind& kind, uint8_t* p) {
    if (kind.Float) {
        const auto narrow = static_cast<float>(value);
        // f64 stores the double as it is; only f32 uses the narrowed copy.
        kind.Bytes == 4 ? std::memcpy(p, &narrow, 4) : std::memcpy(p, &value, 8);
        return;
    }
    int64_t whole = Quantise(value, kind.Bits);
    // Puts back the offset of 128 that PlainRead removes for u8.
    if (kind.Bytes == 1)
        whole += 128;
    for (int i = 0; i < kind.Bytes; ++i)
        p[i] = static_cast<uint8_t>(static_cast<uint64_t>(whole) >> (8 * i));
}

// Random bytes; for floats also values near the 16-bit rounding and clipping edges, the
// infinities and NaN, which random bit patterns rarely hit.
std::vector<uint8_t> Samples(const TKind& kind, size_t count, std::mt19937& random) {
    // Every sample starts as random bytes; integer kinds keep them as they are.
    std::vector<uint8_t> bytes(count * static_cast<size_t>(kind.Bytes));
    for (auto& byte : bytes)
        byte = static_cast<uint8_t>(random());
    if (!kind.Float)
        return bytes;
    // Goes a little past ±1 so that some values reach clipping.
    std::uniform_real_distribution<double> near(-1.01, 1.01);
    // Half a 16-bit step each side of zero, points halfway between the steps near full scale, full
    // scale itself, both infinities, NaN and negative zero.
    const double edges[] = {0.5 / 32768,
                            -0.5 / 32768,
                            -1.5 / 32768,
                            32766.5 / 32768,
                            -32767.5 / 32768,
                            1.0,
                            -1.0,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(),
                            -0.0};
    // Only even positions are rewritten, so odd ones keep random bit patterns. Every sixth
    // position takes the next edge value in turn: i = 0 takes edges[0], i = 6 takes edges[1], and
    // i = 66 wraps back to edges[0].
    for (size_t i = 0; i < count; i += 2) {
        const double value = i % 6 == 0 ? edges[i / 6 % std::size(edges)] : near(random);
        PlainWrite(value, kind, bytes.data() + i * static_cast<size_t>(kind.Bytes));
    }
    return bytes;
}

// The expected bytes are built one sample at a time through PlainRead and PlainWrite, then
// compared with the converter's output for the whole buffer.
TEST(FastConversion, LinearRecordsConvertAsThePlainSampleBySampleCode) {
    // A fixed seed makes every run convert the same data.
    std::mt19937 random(16);
    for (const TKind& from : kKinds)
        for (const TKind& to : kKinds)
            for (const int channels : {1, 2})
                // Lengths around the vector widths, and one long run.
                for (const size_t frames : {size_t{1}, size_t{7}, size_t{33}, size_t{20'001}}) {
                    SCOPED_TRACE(std::string(from.Name) + " -> " + to.Name + ", " + std::to_string(channels) +
                                 " channels, " + std::to_string(frames) + " frames");
                    const size_t count = frames * static_cast<size_t>(channels);
                    const std::vector<uint8_t> in = Samples(from, count, random);
                    std::vector<uint8_t> expected(count * static_cast<size_t>(to.Bytes));
                    for (size_t i = 0; i < count; ++i)
                        PlainWrite(PlainRead(in.data() + i * static_cast<size_t>(from.Bytes), from), to,
                                   expected.data() + i * static_cast<size_t>(to.Bytes));
                    // Equal records pass through untouched: the same layout is converted
                    // from a plain record to an extensible one.
                    TdeWaveFormat target = LinearFormat(channels, 44100, to.Bits, to.Float);
                    // Same kind on both sides: the target record is made extensible, so the two
                    // records differ but describe the same layout, and the output must still equal
                    // the plain round trip.
                    if (&from == &to)
                        target.MakeExtensible(channels == 1 ? 0x4 : 0x3);
                    auto converter =
                        OpenConversion(LinearFormat(channels, 44100, from.Bits, from.Float), target);
                    std::vector<uint8_t> out;
                    // The whole buffer goes in one call marked as both start and end, so no state
                    // carries over between calls.
                    converter->Convert(in.data(), in.size(), kConvertStart | kConvertEnd, out);
                    ASSERT_EQ(out, expected);
                }
}

// IMA ADPCM encoding as the format describes it: one channel at a time, each sample's
// nibble found by comparing with the step, the predictor moved by what the nibble decodes to.
void PlainImaEncode(const int16_t* in, int channels, int samplesPerBlock, int* stepIndex, uint8_t* block) {
    // Eighty-nine step sizes, indexed by the step index, which is kept within 0..88.
    static const int steps[89] = {
        7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
        31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
        130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
        544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
        2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
        9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
    // Indexed by the nibble's three magnitude bits: magnitudes 0 to 3 move the index down by one,
    // larger ones move it up.
    static const int indexSteps[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
    for (int c = 0; c < channels; ++c) {
        // Each channel's first sample goes into the header as it is and becomes the predictor, so
        // nibbles start at frame 1.
        int predictor = in[c];
        int index = stepIndex[c];
        // Four header bytes per channel: predictor low byte, predictor high byte, step index, and
        // a zero byte.
        uint8_t* header = block + 4 * c;
        header[0] = static_cast<uint8_t>(predictor & 0xFF);
        header[1] = static_cast<uint8_t>((predictor >> 8) & 0xFF);
        header[2] = static_cast<uint8_t>(index);
        header[3] = 0;
        for (int frame = 1; frame < samplesPerBlock; ++frame) {
            const int step = steps[index];
            int difference = in[frame * channels + c] - predictor;
            int nibble = difference < 0 ? 8 : 0;
            difference = std::abs(difference);
            // Compares with step, step/2 and step/4 in turn. For example, step 7 and difference
            // 12: 12 ≥ 7 sets bit 4 and leaves 5; 5 ≥ 3 sets bit 2 and leaves 2; 2 ≥ 1 sets bit 1,
            // so the nibble is 7.
            for (int bit = 4, part = step; bit > 0; bit >>= 1, part >>= 1)
                if (difference >= part) {
                    nibble |= bit;
                    difference -= part;
                }
            // Rebuilt from the nibble rather than the difference, so the predictor follows what a
            // decoder will rebuild. Nibble 7 with step 7 gives 0 + 7 + 3 + 1 = 11.
            int decoded = step >> 3;
            for (int bit = 4, part = step; bit > 0; bit >>= 1, part >>= 1)
                if (nibble & bit)
                    decoded += part;
            predictor = std::clamp(predictor + (nibble & 8 ? -decoded : decoded), -32768, 32767);
            index = std::clamp(index + indexSteps[nibble & 7], 0, 88);
            const int position = frame - 1;
            // After the headers come groups of four bytes per channel, interleaved by channel,
            // each holding eight nibbles. For 2 channels, c = 1 and position 9: 8 + 8 + 4 + 0 =
            // byte 20, in its high nibble.
            uint8_t& byte = block[4 * channels + position / 8 * 4 * channels + 4 * c + position % 8 / 2];
            // An even position overwrites the whole byte, which clears what the previous block
            // left there; an odd position ORs in the high nibble.
            byte = position % 2 ? static_cast<uint8_t>(byte | (nibble << 4)) : static_cast<uint8_t>(nibble);
        }
        // The final index is handed back so that the next block's header starts from it.
        stepIndex[c] = index;
    }
}

// Four signals over one to three channels, six blocks each, comparing the block bytes and the
// carried step indices.
TEST(FastConversion, ImaAdpcmBlocksEncodeAsThePlainCode) {
    std::mt19937 random(16);
    const struct {
        const char* Name;
        int16_t (*Sample)(size_t i, std::mt19937& random);
    } signals[] = {
        {"noise", [](size_t, std::mt19937& r) { return static_cast<int16_t>(r()); }},
        {"tone", [](size_t i, std::mt19937&) { return static_cast<int16_t>(20000 * std::sin(0.03 * i)); }},
        {"full-scale square",
         [](size_t i, std::mt19937&) { return static_cast<int16_t>(i / 50 % 2 ? 32767 : -32768); }},
        {"silence", [](size_t, std::mt19937&) { return int16_t{0}; }},
    };
    for (const auto& signal : signals)
        for (const int channels : {1, 2, 3}) {
            SCOPED_TRACE(std::string(signal.Name) + ", " + std::to_string(channels) + " channels");
            // 256 bytes per channel per block; the sample count per block comes from
            // ImaSamplesPerBlock and must be positive.
            const int blockAlign = 256 * channels;
            const int samplesPerBlock = ImaSamplesPerBlock(channels, blockAlign);
            ASSERT_GT(samplesPerBlock, 0);
            // Both index arrays start at zero, as a value-initialised vector gives.
            std::vector<int> ours(static_cast<size_t>(channels)), plain(static_cast<size_t>(channels));
            std::vector<uint8_t> ourBlock(static_cast<size_t>(blockAlign)), plainBlock(ourBlock.size());
            std::vector<int16_t> in(static_cast<size_t>(samplesPerBlock * channels));
            size_t t = 0;
            for (int block = 0; block < 6; ++block) { // the step index carries from block to block
                for (auto& sample : in)
                    sample = signal.Sample(t++ / static_cast<size_t>(channels), random);
                EncodeImaBlock(in.data(), channels, samplesPerBlock, ours.data(), ourBlock.data());
                PlainImaEncode(in.data(), channels, samplesPerBlock, plain.data(), plainBlock.data());
                // Stops at the first mismatch, since every later block depends on the index
                // carried out of this one.
                ASSERT_EQ(ourBlock, plainBlock) << "block " << block;
                ASSERT_EQ(ours, plain);
            }
        }
}

} // namespace
} // namespace tq
