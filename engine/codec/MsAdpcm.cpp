/*
 * Implements Microsoft ADPCM: one 4-bit code per sample, in blocks that open with a per-channel
 * header holding a predictor index, a delta and two seed samples. TMsState is the per-channel
 * predictor shared by DecodeMsAdpcmBlock and EncodeMsAdpcmBlock. Because both move it the same
 * way, an encoded block decodes to the values the encoder tracked. For each channel, the encoder
 * tries every coefficient pair on the whole block and keeps the one with the least squared error.
 * TMsAdpcmEncoding validates and builds formats whose extra bytes carry samples per block and the
 * coefficient table, and the converter classes wrap the two block functions.
 */
#include "engine/codec/MsAdpcm.h"

#include "engine/codec/Encodings.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace tq {
namespace {

constexpr int kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};
constexpr int kMinDelta = 16;
// Keeps a hostile delta from overflowing when it is scaled up.
constexpr int64_t kMaxDelta = INT32_MAX / 768;
constexpr int kMaxMsChannels = 2;
// Per channel: a 1-byte predictor index plus 2 bytes each for delta, first sample and second
// sample, 7 in all. Each field is stored for all channels before the next field begins.
constexpr int kHeaderBytesPerChannel = 7;
// Extra bytes: samples per block and coefficient count, then the pairs.
constexpr int kExtraFixedBytes = 4;

// One channel's predictor; the decoder and the encoder move it the same way.
struct TMsState {
    TMsAdpcmCoefficient Coefficient{256, 0};
    int64_t Delta = kMinDelta;
    int Sample1 = 0;
    int Sample2 = 0;

    // Coefficients are fixed point with 256 as 1.0. {256, 0} repeats the last sample, and {512,
    // -256} extends the line through the last two.
    int Predict() const { return (Sample1 * Coefficient.First + Sample2 * Coefficient.Second) >> 8; }

    // Codes 8 to 15 are read as -8 to -1. The new sample is the prediction plus code times delta,
    // clamped to int16. The delta is then scaled by the table entry for the code, over 256, and
    // kept in [kMinDelta, kMaxDelta]. Example: code 1 with delta 16 adds 16 to the prediction, and
    // 230 * 16 >> 8 = 14 is raised to 16.
    int16_t Apply(int nibble) {
        const int signedNibble = nibble >= 8 ? nibble - 16 : nibble;
        const auto sample =
            static_cast<int>(std::clamp<int64_t>(Predict() + signedNibble * Delta, INT16_MIN, INT16_MAX));
        Sample2 = Sample1;
        Sample1 = sample;
        Delta = std::clamp<int64_t>(kAdaptation[nibble] * Delta >> 8, kMinDelta, kMaxDelta);
        return static_cast<int16_t>(sample);
    }

    // Divides the prediction error by Delta, rounding to nearest with halves away from zero,
    // clamps to -8..7, and keeps the low four bits. Apply then moves the state exactly as the
    // decoder will. Example: error -25 with Delta 16 gives (25 + 8) / 16 = 2, so -2, code 0xE.
    int Encode(int sample) {
        const int64_t error = sample - Predict();
        const int64_t rounded = error >= 0 ? (error + Delta / 2) / Delta : -((-error + Delta / 2) / Delta);
        const int nibble = static_cast<int>(std::clamp<int64_t>(rounded, -8, 7)) & 0x0F;
        Apply(nibble);
        return nibble;
    }
};

int HeaderBytes(int channels) { return kHeaderBytesPerChannel * channels; }

// Stores the low 16 bits little-endian; negative values go in as their two's-complement pattern.
void Put16(uint8_t* p, int value) {
    p[0] = static_cast<uint8_t>(static_cast<uint16_t>(value) & 0xFF);
    p[1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
}

// The first delta of a block: about the size of the first step to be coded.
int InitialDelta(const int16_t* in, int channels, int samplesPerBlock, int channel) {
    if (samplesPerBlock < 3)
        return kMinDelta;
    // Uses the gap between the channel's second and third samples. Example: 1000 then 1400 gives
    // 400 / 4 = 100, inside [16, 8192].
    const int step = std::abs(in[2 * channels + channel] - in[channels + channel]);
    return std::clamp(step / 4, kMinDelta, 8192);
}

// Squared error of coding one channel of the block with a state (which it moves).
int64_t TrialError(TMsState state, const int16_t* in, int channels, int samplesPerBlock, int channel) {
    int64_t error = 0;
    // Starts at frame 2, because frames 0 and 1 travel uncoded in the header. state is taken by
    // value, so the caller's start state is unchanged for the next trial.
    for (int frame = 2; frame < samplesPerBlock; ++frame) {
        const int sample = in[frame * channels + channel];
        state.Encode(sample);
        const int64_t difference = sample - state.Sample1;
        error += difference * difference;
    }
    return error;
}

std::vector<TMsAdpcmCoefficient> CoefficientsOf(const TdeWaveFormat& format) {
    // Extra16(2) is the pair count. Pairs start at byte kExtraFixedBytes and take 4 bytes each,
    // read back as int16 to keep their sign.
    std::vector<TMsAdpcmCoefficient> coefficients(format.Extra16(2));
    for (size_t i = 0; i < coefficients.size(); ++i)
        coefficients[i] = {static_cast<int16_t>(format.Extra16(kExtraFixedBytes + 4 * i)),
                           static_cast<int16_t>(format.Extra16(kExtraFixedBytes + 4 * i + 2))};
    return coefficients;
}

std::vector<TMsAdpcmCoefficient> CoefficientsFor(const TdeWaveFormat& format) {
    // Extensible formats are decoded and encoded with the standard pairs rather than a table read
    // from their extra bytes.
    return format.IsExtensible() ? StandardMsAdpcmCoefficients() : CoefficientsOf(format);
}

class TMsAdpcmDecoder final : public TEachBlockConverter {
public:
    explicit TMsAdpcmDecoder(const TdeWaveFormat& format)
        : TEachBlockConverter(format.BlockAlign()), channels_(format.Channels()),
          samplesPerBlock_(MsAdpcmSamplesPerBlock(format.Channels(), format.BlockAlign())),
          coefficients_(CoefficientsFor(format)), frames_(static_cast<size_t>(samplesPerBlock_ * channels_)) {}

private:
    // A short final block can give fewer frames than samplesPerBlock_, and only those are
    // appended.
    void ConvertOne(const uint8_t* data, size_t size, std::vector<uint8_t>& out) override {
        const size_t frames = DecodeMsAdpcmBlock(data, size, channels_, samplesPerBlock_, coefficients_, frames_.data());
        AppendSamples(out, frames_.data(), frames * static_cast<size_t>(channels_));
    }

    int channels_;
    int samplesPerBlock_;
    std::vector<TMsAdpcmCoefficient> coefficients_;
    std::vector<int16_t> frames_;
};

class TMsAdpcmEncoder final : public TBlockEncoder {
public:
    explicit TMsAdpcmEncoder(const TdeWaveFormat& format)
        : TBlockEncoder(
              static_cast<size_t>(MsAdpcmSamplesPerBlock(format.Channels(), format.BlockAlign()) * format.Channels()),
              format.BlockAlign()),
          channels_(format.Channels()), samplesPerBlock_(MsAdpcmSamplesPerBlock(format.Channels(), format.BlockAlign())),
          coefficients_(CoefficientsFor(format)) {}

protected:
    void EncodeBlock(const int16_t* frames, uint8_t* block) override {
        EncodeMsAdpcmBlock(frames, channels_, samplesPerBlock_, coefficients_, block);
    }

private:
    int channels_;
    int samplesPerBlock_;
    std::vector<TMsAdpcmCoefficient> coefficients_;
};

class TMsAdpcmEncoding final : public TEncoding {
public:
    uint16_t Tag() const override { return kTagMsAdpcm; }
    const char* TagName() const override { return "Microsoft ADPCM"; }
    // Signals that a final partial block is padded out to a whole block.
    bool PadsLastBlock() const override { return true; }

    // Requires 4 bits, at most two channels, and a block align that gives a whole sample count.
    // Extensible formats pass without examining the extra bytes. Otherwise the extra bytes must
    // state the same samples per block and at least one coefficient pair, and every declared pair
    // must fit inside them.
    bool Valid(const TdeWaveFormat& format) const override {
        const int channels = format.Channels();
        if (format.BitsPerSample() != 4 || channels > kMaxMsChannels)
            return false;
        const int samples = MsAdpcmSamplesPerBlock(channels, format.BlockAlign());
        if (samples == 0)
            return false;
        if (format.IsExtensible())
            return true;
        if (format.ExtraSize() < kExtraFixedBytes || format.Extra16(0) != samples)
            return false;
        const int count = format.Extra16(2);
        return count >= 1 && kExtraFixedBytes + 4 * count <= format.ExtraSize();
    }
    std::unique_ptr<TBlockConverter> OpenDecoder(const TdeWaveFormat& format) const override {
        return std::make_unique<TMsAdpcmDecoder>(format);
    }
    std::unique_ptr<TBlockConverter> OpenEncoder(const TdeWaveFormat& format) const override {
        return std::make_unique<TMsAdpcmEncoder>(format);
    }
    std::optional<TdeWaveFormat> Make(const TdeWaveFormat&, int channels, uint32_t rate) const override {
        if (channels < 1 || channels > kMaxMsChannels)
            return std::nullopt;
        // 256 bytes per channel for each whole 11025 Hz, with the factor kept to 1..4. Example:
        // 44100 Hz stereo gives 256 * 2 * 4 = 2048, and (2048 - 14) * 2 / 2 + 2 = 2036 samples.
        // AvgBytesPerSec is then 44100 * 2048 / 2036 = 44359.
        const int blockAlign = 256 * channels * std::clamp(static_cast<int>(rate / 11025), 1, 4);
        const int samples = MsAdpcmSamplesPerBlock(channels, blockAlign);
        const auto& coefficients = StandardMsAdpcmCoefficients();
        TdeWaveFormat format;
        format.SetFormatTag(kTagMsAdpcm);
        format.SetChannels(static_cast<uint16_t>(channels));
        format.SetSamplesPerSec(rate);
        format.SetBlockAlign(static_cast<uint16_t>(blockAlign));
        format.SetBitsPerSample(4);
        format.SetAvgBytesPerSec(static_cast<uint32_t>(static_cast<uint64_t>(rate) * blockAlign / samples));
        format.SetExtraSize(static_cast<uint16_t>(kExtraFixedBytes + 4 * coefficients.size()));
        format.SetExtra16(0, static_cast<uint16_t>(samples));
        format.SetExtra16(2, static_cast<uint16_t>(coefficients.size()));
        for (size_t i = 0; i < coefficients.size(); ++i) {
            format.SetExtra16(kExtraFixedBytes + 4 * i, static_cast<uint16_t>(coefficients[i].First));
            format.SetExtra16(kExtraFixedBytes + 4 * i + 2, static_cast<uint16_t>(coefficients[i].Second));
        }
        return format;
    }
};

} // namespace

const std::vector<TMsAdpcmCoefficient>& StandardMsAdpcmCoefficients() {
    static const std::vector<TMsAdpcmCoefficient> coefficients = {
        {256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
    return coefficients;
}

// Two header samples per channel, plus two coded samples per remaining byte shared among the
// channels. The result is 0 when the block cannot hold the header or its codes do not split evenly
// across channels. Example: mono with 256 bytes gives (256 - 7) * 2 + 2 = 500.
int MsAdpcmSamplesPerBlock(int channels, int blockAlign) {
    if (channels < 1 || blockAlign < HeaderBytes(channels) || (blockAlign - HeaderBytes(channels)) * 2 % channels)
        return 0;
    return (blockAlign - HeaderBytes(channels)) * 2 / channels + 2;
}

// Accepts a short block: the frame count comes from the bytes actually present, capped at
// samplesPerBlock. It returns 0 when the header does not fit or there are no coefficients. A
// predictor index past the table falls back to the first pair. Output starts with the second
// header sample, then the first, then the decoded samples.
size_t DecodeMsAdpcmBlock(const uint8_t* block, size_t size, int channels, int samplesPerBlock,
                          const std::vector<TMsAdpcmCoefficient>& coefficients, int16_t* out) {
    const auto header = static_cast<size_t>(HeaderBytes(channels));
    if (size < header || coefficients.empty())
        return 0;
    const size_t frames =
        std::min(static_cast<size_t>(samplesPerBlock), (size - header) * 2 / static_cast<size_t>(channels) + 2);
    TMsState states[kMaxMsChannels];
    for (int c = 0; c < channels; ++c) {
        const size_t predictor = block[c];
        states[c].Coefficient = coefficients[predictor < coefficients.size() ? predictor : 0];
        states[c].Delta = ReadLe16(block + channels + 2 * c);
        states[c].Sample1 = ReadLe16(block + 3 * channels + 2 * c);
        states[c].Sample2 = ReadLe16(block + 5 * channels + 2 * c);
        out[c] = static_cast<int16_t>(states[c].Sample2);
        // A block with room for a single frame writes only the second header sample.
        if (frames > 1)
            out[channels + c] = static_cast<int16_t>(states[c].Sample1);
    }
    const uint8_t* nibbles = block + header;
    // Codes are interleaved by channel in frame order, high half of each byte first. In stereo,
    // index 0 is channel 0's high half and index 1 is channel 1's low half.
    for (size_t index = 0; index < (frames > 2 ? (frames - 2) * static_cast<size_t>(channels) : 0); ++index) {
        const uint8_t byte = nibbles[index / 2];
        const int nibble = (index % 2) ? byte & 0x0F : byte >> 4;
        out[2 * static_cast<size_t>(channels) + index] = states[index % static_cast<size_t>(channels)].Apply(nibble);
    }
    return frames;
}

// Fills a whole block, so in must hold samplesPerBlock frames. Each channel's delta and seed
// samples are set once, then every pair is tried from that same start. The first pair with the
// lowest error wins, because the comparison is strict. Its index, delta and seeds go into the
// header before any sample is coded.
void EncodeMsAdpcmBlock(const int16_t* in, int channels, int samplesPerBlock,
                        const std::vector<TMsAdpcmCoefficient>& coefficients, uint8_t* block) {
    TMsState states[kMaxMsChannels];
    for (int c = 0; c < channels; ++c) {
        TMsState start;
        start.Delta = InitialDelta(in, channels, samplesPerBlock, c);
        start.Sample2 = in[c];
        // With a single sample per block there is no second frame to read, so the first seed is 0.
        start.Sample1 = samplesPerBlock > 1 ? in[channels + c] : 0;
        int64_t bestError = INT64_MAX;
        size_t best = 0;
        for (size_t i = 0; i < coefficients.size(); ++i) {
            start.Coefficient = coefficients[i];
            const int64_t error = TrialError(start, in, channels, samplesPerBlock, c);
            if (error < bestError) {
                bestError = error;
                best = i;
            }
        }
        start.Coefficient = coefficients[best];
        states[c] = start;
        block[c] = static_cast<uint8_t>(best);
        Put16(block + channels + 2 * c, static_cast<int>(start.Delta));
        Put16(block + 3 * channels + 2 * c, start.Sample1);
        Put16(block + 5 * channels + 2 * c, start.Sample2);
    }
    uint8_t* nibbles = block + HeaderBytes(channels);
    const auto count = static_cast<size_t>((samplesPerBlock - 2) * channels);
    for (size_t index = 0; index < count; ++index) {
        const int nibble = states[index % static_cast<size_t>(channels)].Encode(in[2 * static_cast<size_t>(channels) + index]);
        // An even index starts a new byte and clears its low half, and the next odd index ORs into
        // it, so the block needs no zeroing beforehand.
        if (index % 2)
            nibbles[index / 2] = static_cast<uint8_t>(nibbles[index / 2] | nibble);
        else
            nibbles[index / 2] = static_cast<uint8_t>(nibble << 4);
    }
}

const TEncoding& MsAdpcmEncoding() {
    static const TMsAdpcmEncoding encoding;
    return encoding;
}

} // namespace tq
