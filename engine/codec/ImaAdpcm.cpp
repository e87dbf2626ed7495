/*
 * Implements IMA ADPCM as stored in WAVE files. TImaState holds one channel's predictor and step
 * index: Apply turns a nibble into a sample, and Encode picks a nibble while moving the state
 * exactly as Apply would, so the encoder tracks the decoder. DecodeImaBlock and EncodeImaBlock
 * handle the block header and the grouped nibble layout. TImaDecoder and TImaEncoder adapt them to
 * the converter bases, and only step indexes carry from block to block. TImaAdpcmEncoding
 * validates and builds records, sizing blocks through ImaSamplesPerBlock.
 */
#include "engine/codec/ImaAdpcm.h"

#include "engine/codec/Encodings.h"

#include <algorithm>

namespace tq {
namespace {

constexpr int kStepSizes[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by the magnitude bits: nibbles 0–3 shrink the step, and 4–7 grow it by 2 to 8 places.
constexpr int kIndexSteps[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr int kMaxStepIndex = 88;
// Sizes the per-channel state arrays on the stack; Valid rejects records with more channels.
constexpr int kMaxImaChannels = 8;

// One channel's predictor; the decoder and the encoder move it the same way.
struct TImaState {
    int Predictor = 0;
    int Index = 0;

    int16_t Apply(int nibble) {
        // With Index 0 (step 7) and nibble 5, the difference is 0 + 7 + 1 = 8, the predictor rises
        // by 8 and Index becomes 4.
        int step = kStepSizes[Index];
        int difference = step >> 3;
        if (nibble & 4)
            difference += step;
        if (nibble & 2)
            difference += step >> 1;
        if (nibble & 1)
            difference += step >> 2;
        Predictor += (nibble & 8) ? -difference : difference;
        Predictor = std::clamp(Predictor, -32768, 32767);
        Index = std::clamp(Index + kIndexSteps[nibble & 7], 0, kMaxStepIndex);
        return static_cast<int16_t>(Predictor);
    }

    // The nibble nearest the sample, and the same step Apply takes for it: the difference
    // it stands for is summed while the bits are found, not found again from them.
    int Encode(int sample) {
        const int step = kStepSizes[Index];
        // From predictor 0, step 7 and sample 10: 10 ≥ 7 sets bit 4 and leaves 3, then 3 ≥ 3 sets
        // bit 2 and leaves 0. That gives nibble 6 with moved 10, and Apply(6) also yields 0 + 7 +
        // 3 = 10.
        int difference = sample - Predictor;
        const int sign = difference < 0 ? 8 : 0;
        difference = sign ? -difference : difference;
        int nibble = sign;
        int moved = step >> 3;
        if (difference >= step) {
            nibble |= 4;
            difference -= step;
            moved += step;
        }
        if (difference >= step >> 1) {
            nibble |= 2;
            difference -= step >> 1;
            moved += step >> 1;
        }
        if (difference >= step >> 2) {
            nibble |= 1;
            moved += step >> 2;
        }
        // Clamped as in Apply, so both sides hold the same predictor.
        Predictor = std::clamp(Predictor + (sign ? -moved : moved), -32768, 32767);
        Index = std::clamp(Index + kIndexSteps[nibble & 7], 0, kMaxStepIndex);
        return nibble;
    }
};

// Each channel's header is 4 bytes: the first sample, the step index and a reserved byte.
int HeaderBytes(int channels) { return 4 * channels; }

class TImaDecoder final : public TEachBlockConverter {
public:
    TImaDecoder(int channels, int blockAlign, int samplesPerBlock)
        : TEachBlockConverter(static_cast<size_t>(blockAlign)), channels_(channels),
          samplesPerBlock_(samplesPerBlock), frames_(static_cast<size_t>(samplesPerBlock * channels)) {}

private:
    void ConvertOne(const uint8_t* data, size_t size, std::vector<uint8_t>& out) override {
        // The last block of a stream may be short, so fewer frames than samplesPerBlock can come
        // back.
        const size_t frames = DecodeImaBlock(data, size, channels_, samplesPerBlock_, frames_.data());
        AppendSamples(out, frames_.data(), frames * static_cast<size_t>(channels_));
    }

    int channels_;
    int samplesPerBlock_;
    std::vector<int16_t> frames_;
};

class TImaEncoder final : public TBlockEncoder {
public:
    TImaEncoder(int channels, int blockAlign, int samplesPerBlock)
        : TBlockEncoder(static_cast<size_t>(samplesPerBlock * channels), static_cast<size_t>(blockAlign)),
          channels_(channels), samplesPerBlock_(samplesPerBlock) {
        // Sizes stepIndex_ before the first block.
        Restart();
    }

protected:
    // Step indexes start at 0 for each stream.
    void Restart() override { stepIndex_.assign(static_cast<size_t>(channels_), 0); }
    void EncodeBlock(const int16_t* frames, uint8_t* block) override {
        EncodeImaBlock(frames, channels_, samplesPerBlock_, stepIndex_.data(), block);
    }

private:
    int channels_;
    int samplesPerBlock_;
    std::vector<int> stepIndex_;
};

class TImaAdpcmEncoding final : public TEncoding {
public:
    uint16_t Tag() const override { return kTagImaAdpcm; }
    const char* TagName() const override { return "IMA ADPCM"; }
    bool PadsLastBlock() const override { return true; }

    bool Valid(const TdeWaveFormat& format) const override {
        const int channels = format.Channels();
        if (format.BitsPerSample() != 4 || channels > kMaxImaChannels)
            return false;
        const int samples = ImaSamplesPerBlock(channels, format.BlockAlign());
        if (samples == 0)
            return false;
        // Checks the stored samples-per-block only if a non-extensible record carries it.
        return format.IsExtensible() || format.ExtraSize() < 2 || format.Extra16(0) == samples;
    }
    std::unique_ptr<TBlockConverter> OpenDecoder(const TdeWaveFormat& format) const override {
        return std::make_unique<TImaDecoder>(format.Channels(), format.BlockAlign(),
                                             ImaSamplesPerBlock(format.Channels(), format.BlockAlign()));
    }
    std::unique_ptr<TBlockConverter> OpenEncoder(const TdeWaveFormat& format) const override {
        return std::make_unique<TImaEncoder>(format.Channels(), format.BlockAlign(),
                                             ImaSamplesPerBlock(format.Channels(), format.BlockAlign()));
    }
    std::optional<TdeWaveFormat> Make(const TdeWaveFormat&, int channels, uint32_t rate) const override {
        if (channels < 1 || channels > 2)
            return std::nullopt;
        // 256 bytes a channel up to 11025 Hz, doubled with each doubling of the rate.
        const int blockAlign = 256 * channels * std::clamp(static_cast<int>(rate / 11025), 1, 4);
        const int samples = ImaSamplesPerBlock(channels, blockAlign);
        TdeWaveFormat format;
        format.SetFormatTag(kTagImaAdpcm);
        format.SetChannels(static_cast<uint16_t>(channels));
        format.SetSamplesPerSec(rate);
        format.SetBlockAlign(static_cast<uint16_t>(blockAlign));
        format.SetBitsPerSample(4);
        format.SetAvgBytesPerSec(static_cast<uint32_t>(static_cast<uint64_t>(rate) * blockAlign / samples));
        format.SetExtraSize(2);
        format.SetExtra16(0, static_cast<uint16_t>(samples));
        return format;
    }
};

} // namespace

int ImaSamplesPerBlock(int channels, int blockAlign) {
    // The data after the headers must be whole groups of 4 bytes per channel; a mono 256-byte
    // block leaves 252, which qualifies.
    if (channels < 1 || blockAlign <= HeaderBytes(channels) || (blockAlign - HeaderBytes(channels)) % (4 * channels))
        return 0;
    // Each data byte holds two samples, shared among the channels, plus the header sample.
    return (blockAlign - HeaderBytes(channels)) * 2 / channels + 1;
}

size_t DecodeImaBlock(const uint8_t* block, size_t size, int channels, int samplesPerBlock, int16_t* out) {
    const auto header = static_cast<size_t>(HeaderBytes(channels));
    if (size < header)
        return 0;
    const auto groupBytes = static_cast<size_t>(4 * channels);
    // A short last block is cut to whole groups: 100 mono bytes give 96 / 4 × 8 + 1 = 193 frames.
    const size_t frames = std::min(static_cast<size_t>(samplesPerBlock), 1 + (size - header) / groupBytes * 8);
    TImaState states[kMaxImaChannels];
    for (int c = 0; c < channels; ++c) {
        const uint8_t* h = block + 4 * c;
        states[c].Predictor = ReadLe16(h);
        // A bad header index is capped at 88 so it cannot read past the step table.
        states[c].Index = std::min(static_cast<int>(h[2]), kMaxStepIndex);
        // The header sample is frame 0 itself.
        out[c] = static_cast<int16_t>(states[c].Predictor);
    }
    // Each group holds 8 samples of one channel, low nibble first.
    const auto stride = static_cast<size_t>(channels);
    // Groups are rounded up; the counter left stops the final group early.
    const size_t groups = (frames - 1 + 7) / 8;
    for (int c = 0; c < channels; ++c) {
        TImaState& state = states[c];
        // Channel c's output starts at frame 1, one stride past its header sample.
        int16_t* target = out + stride + static_cast<size_t>(c);
        size_t left = frames - 1;
        for (size_t group = 0; group < groups; ++group) {
            // Within a group, channel c's 4 bytes sit at offset 4c.
            const uint8_t* bytes = block + header + group * groupBytes + static_cast<size_t>(4 * c);
            for (int k = 0; k < 4 && left > 0; ++k) {
                *target = state.Apply(bytes[k] & 0x0F);
                target += stride;
                // Stops between nibbles when only one sample is left.
                if (--left == 0)
                    break;
                *target = state.Apply(bytes[k] >> 4);
                target += stride;
                --left;
            }
        }
    }
    return frames;
}

namespace {

// The groups of a block, 8 frames each. The channels' predictors are independent: stepping
// them side by side lets their dependency chains overlap, and a fixed count (Channels > 0)
// lets the compiler unroll that.
template <int Channels>
void EncodeImaGroups(const int16_t* in, int channels, size_t groups, TImaState* states, uint8_t* data) {
    const int n = Channels > 0 ? Channels : channels;
    const auto stride = static_cast<size_t>(n);
    for (size_t group = 0; group < groups; ++group, data += 4 * stride) {
        // Nibble k of a channel goes to bits 4k of its word, so the first sample lands in the low
        // nibble of byte 0.
        uint32_t words[kMaxImaChannels] = {};
        for (int k = 0; k < 8; ++k, in += stride)
            for (int c = 0; c < n; ++c)
                words[c] |= static_cast<uint32_t>(states[c].Encode(in[c])) << (4 * k);
        for (int c = 0; c < n; ++c)
            for (int b = 0; b < 4; ++b)
                data[4 * c + b] = static_cast<uint8_t>(words[c] >> (8 * b));
    }
}

} // namespace

void EncodeImaBlock(const int16_t* in, int channels, int samplesPerBlock, int* stepIndex, uint8_t* block) {
    TImaState states[kMaxImaChannels];
    for (int c = 0; c < channels; ++c) {
        // The predictor starts from the first sample, stored as is in the header, so the decoder
        // starts from the same value.
        states[c] = {in[c], stepIndex[c]};
        uint8_t* h = block + 4 * c;
        h[0] = static_cast<uint8_t>(static_cast<uint16_t>(in[c]) & 0xFF);
        h[1] = static_cast<uint8_t>(static_cast<uint16_t>(in[c]) >> 8);
        h[2] = static_cast<uint8_t>(states[c].Index);
        h[3] = 0;
    }
    // A block's samples after the first fill whole groups (ImaSamplesPerBlock).
    const auto groups = static_cast<size_t>(samplesPerBlock - 1) / 8;
    const int16_t* frames = in + channels;
    uint8_t* data = block + HeaderBytes(channels);
    if (channels == 1)
        EncodeImaGroups<1>(frames, channels, groups, states, data);
    else if (channels == 2)
        EncodeImaGroups<2>(frames, channels, groups, states, data);
    else
        EncodeImaGroups<0>(frames, channels, groups, states, data);
    // Only step indexes carry to the next block; each block's predictor restarts from its own
    // first sample.
    for (int c = 0; c < channels; ++c)
        stepIndex[c] = states[c].Index;
}

const TEncoding& ImaAdpcmEncoding() {
    static const TImaAdpcmEncoding encoding;
    return encoding;
}

} // namespace tq
