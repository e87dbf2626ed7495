/*
 * Converts linear PCM frames from one sample layout and channel count to another at the same rate.
 * SampleKindOf derives a TSampleKind from a wave format, and WithKind turns that runtime kind into
 * a compile-time constant, so ReadAs, WriteAs and ConvertSamples are built once for each layout.
 * TLinearConverter chooses its path once, at construction. With equal channel counts it keeps a
 * ConvertSamples function pointer for the layout pair; otherwise it converts frame by frame
 * through doubles and TChannelMix. ReadLinearSample, WriteLinearSample and ContainerBytes give
 * other code the same per-layout helpers with a switch on each call.
 */
#include "engine/codec/BackEnd.h"
#include "engine/codec/DocumentModel.h"
#include "engine/codec/Encodings.h"
#include "engine/codec/Linear.h"

#include <cstring>
#include <type_traits>

namespace tq {
namespace {

// Builds the bytes little-endian into the low bits, then shifts left so the top data bit sits in
// bit 31, and shifts back arithmetically to sign-extend. Example: bytes 3 with FF FF FF gives
// value 0xFFFFFF and shift 8; 0xFFFFFF00 as int32 is -256, and -256 >> 8 is -1.
int32_t ReadSigned(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint32_t>(p[i]) << (8 * i);
    const int shift = 32 - 8 * bytes;
    return static_cast<int32_t>(value << shift) >> shift;
}

// Stores the low bytes of the two's-complement pattern, least significant first, and drops bits
// above bytes * 8, so the value must already fit that width.
void WriteSigned(int32_t value, int bytes, uint8_t* p) {
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

// Integer layouts become doubles in [-1, 1) by dividing by 2^(bits-1). 8-bit data is unsigned with
// 128 as zero, so 0 reads as -1.0 and 255 as 127/128. Floats are copied bit for bit with memcpy,
// which avoids misaligned or aliased reads. None reads as 0.0.
template <TSampleKind Kind> double ReadAs(const uint8_t* data) {
    if constexpr (Kind == TSampleKind::Unsigned8)
        return (data[0] - 128) / 128.0;
    else if constexpr (Kind == TSampleKind::Signed16)
        return ReadSigned(data, 2) / 32768.0;
    else if constexpr (Kind == TSampleKind::Signed24)
        return ReadSigned(data, 3) / 8388608.0;
    else if constexpr (Kind == TSampleKind::Signed32)
        return ReadSigned(data, 4) / 2147483648.0;
    else if constexpr (Kind == TSampleKind::Float32) {
        float value;
        std::memcpy(&value, data, sizeof value);
        return value;
    } else if constexpr (Kind == TSampleKind::Float64) {
        double value;
        std::memcpy(&value, data, sizeof value);
        return value;
    } else {
        return 0.0;
    }
}

// The inverse of ReadAs. Integer layouts pass through Quantise at their bit width, and the 8-bit
// result is shifted back up by 128 to unsigned. Float32 narrows the double to float. None writes
// nothing.
template <TSampleKind Kind> void WriteAs(double value, uint8_t* data) {
    if constexpr (Kind == TSampleKind::Unsigned8)
        data[0] = static_cast<uint8_t>(Quantise(value, 8) + 128);
    else if constexpr (Kind == TSampleKind::Signed16)
        WriteSigned(Quantise(value, 16), 2, data);
    else if constexpr (Kind == TSampleKind::Signed24)
        WriteSigned(Quantise(value, 24), 3, data);
    else if constexpr (Kind == TSampleKind::Signed32)
        WriteSigned(Quantise(value, 32), 4, data);
    else if constexpr (Kind == TSampleKind::Float32) {
        const auto narrow = static_cast<float>(value);
        std::memcpy(data, &narrow, sizeof narrow);
    } else if constexpr (Kind == TSampleKind::Float64) {
        std::memcpy(data, &value, sizeof value);
    }
}

// Container size in bytes. None gives 0. Being constexpr, it lets ConvertSamples fold its strides
// into constants.
constexpr int BytesOf(TSampleKind kind) {
    switch (kind) {
    case TSampleKind::Unsigned8:
        return 1;
    case TSampleKind::Signed16:
        return 2;
    case TSampleKind::Signed24:
        return 3;
    case TSampleKind::Signed32:
    case TSampleKind::Float32:
        return 4;
    case TSampleKind::Float64:
        return 8;
    default:
        return 0;
    }
}

// Calls visit with the layout as a compile-time constant.
template <class Visit> auto WithKind(TSampleKind kind, Visit&& visit) {
    using enum TSampleKind;
    switch (kind) {
    case Unsigned8:
        return visit(std::integral_constant<TSampleKind, Unsigned8>{});
    case Signed16:
        return visit(std::integral_constant<TSampleKind, Signed16>{});
    case Signed24:
        return visit(std::integral_constant<TSampleKind, Signed24>{});
    case Signed32:
        return visit(std::integral_constant<TSampleKind, Signed32>{});
    case Float32:
        return visit(std::integral_constant<TSampleKind, Float32>{});
    case Float64:
        return visit(std::integral_constant<TSampleKind, Float64>{});
    default:
        // Unknown kinds dispatch as None, so ReadAs gives 0.0 and WriteAs writes nothing. Every
        // case returns the same type, which auto return deduction requires.
        return visit(std::integral_constant<TSampleKind, None>{});
    }
}

// Sample for sample between two layouts fixed at compile time, so that the loop has no
// branch on the layout and vectorises. Floats become 16-bit in float arithmetic, which
// gives the values of the double path (FloatToInt16) in twice the vector lanes.
template <TSampleKind In, TSampleKind Out> void ConvertSamples(const uint8_t* in, size_t count, uint8_t* out) {
    constexpr size_t inBytes = BytesOf(In);
    constexpr size_t outBytes = BytesOf(Out);
    for (size_t i = 0; i < count; ++i) {
        if constexpr (In == TSampleKind::Float32 && Out == TSampleKind::Signed16) {
            float value;
            std::memcpy(&value, in + i * inBytes, sizeof value);
            const int16_t sample = FloatToInt16(value);
            std::memcpy(out + i * outBytes, &sample, sizeof sample);
        } else if constexpr (In == TSampleKind::Float32 && Out == TSampleKind::Float32) {
            // The trip through double quiets signalling NaNs, as the frame path does; the
            // compiler, assuming no such NaNs, would take it out.
            double value = ReadAs<In>(in + i * inBytes);
            asm volatile("" : "+m"(value));
            WriteAs<Out>(value, out + i * outBytes);
        } else {
            // General case: widen to double, then narrow to the output layout. Integer widths up
            // to 32 bits are exact in a double.
            WriteAs<Out>(ReadAs<In>(in + i * inBytes), out + i * outBytes);
        }
    }
}

using TSampleRun = void (*)(const uint8_t* in, size_t count, uint8_t* out);

// A null result when either side is None sends TLinearConverter to its frame path. Otherwise the
// nested WithKind calls select the ConvertSamples instantiation for the pair. from.value and
// to.value are usable as template arguments because integral_constant's value is a static
// constexpr member.
TSampleRun SampleRun(TSampleKind in, TSampleKind out) {
    if (in == TSampleKind::None || out == TSampleKind::None)
        return nullptr;
    return WithKind(in, [out](auto from) {
        return WithKind(out, [from](auto to) -> TSampleRun { return &ConvertSamples<from.value, to.value>; });
    });
}

// Any linear record to any other of the same rate. With equal channel counts, sample for
// sample (SampleRun); otherwise frame by frame through doubles and the channel mix (exact
// for every integer width up to 32 bits).
class TLinearConverter final : public TFramedConverter {
public:
    // The sample run is taken only when the channel counts match. A null pointer, from unequal
    // counts or a None kind, routes ConvertBlocks through the mix. The scratch vectors are sized
    // once here to the input and output channel counts, so the frame loop never allocates.
    TLinearConverter(const TdeWaveFormat& from, const TdeWaveFormat& to)
        : TFramedConverter(from.BlockAlign()), inKind_(SampleKindOf(from)), outKind_(SampleKindOf(to)),
          outFrame_(to.BlockAlign()), channels_(from.Channels()),
          sampleRun_(from.Channels() == to.Channels() ? SampleRun(inKind_, outKind_) : nullptr),
          mix_(from.Channels(), to.Channels(), from.ChannelMask()), inSamples_(static_cast<size_t>(from.Channels())),
          outSamples_(static_cast<size_t>(to.Channels())) {}

protected:
    // Appends count output frames after whatever out already holds. out is resized first and
    // filled in place. With a sample run, the whole span is count * channels samples in one call,
    // because equal channel counts make frames line up sample for sample.
    void ConvertBlocks(const uint8_t* data, size_t count, std::vector<uint8_t>& out) override {
        const size_t start = out.size();
        out.resize(start + count * outFrame_);
        uint8_t* target = out.data() + start;
        if (sampleRun_)
            return sampleRun_(data, count * static_cast<size_t>(channels_), target);
        const int inBytes = ContainerBytes(inKind_);
        const int outBytes = ContainerBytes(outKind_);
        // Frame path: read every input channel into doubles, mix to the output channel count, then
        // write each output channel. data and target each advance one container per sample.
        for (size_t frame = 0; frame < count; ++frame) {
            for (auto& sample : inSamples_) {
                sample = ReadLinearSample(data, inKind_);
                data += inBytes;
            }
            mix_.Mix(inSamples_.data(), outSamples_.data());
            for (double sample : outSamples_) {
                WriteLinearSample(sample, outKind_, target);
                target += outBytes;
            }
        }
    }
    // A partial frame holds no whole sample set: it is dropped.
    void ConvertTail(const uint8_t*, size_t, std::vector<uint8_t>&) override {}

private:
    TSampleKind inKind_;
    TSampleKind outKind_;
    size_t outFrame_;
    int channels_;
    TSampleRun sampleRun_;
    TChannelMix mix_;
    std::vector<double> inSamples_;
    std::vector<double> outSamples_;
};

} // namespace

// Classifies by container size, BlockAlign / Channels, rather than by bits per sample, so 20 bits
// in a 3-byte container count as Signed24. Example: BlockAlign 6, 2 channels and 24 bits give
// container 3 and Signed24. The result is None for 0 channels, an uneven split, 0 bits, or more
// bits than the container holds.
TSampleKind SampleKindOf(const TdeWaveFormat& format) {
    const int channels = format.Channels();
    if (channels == 0 || format.BlockAlign() % channels != 0)
        return TSampleKind::None;
    const int container = format.BlockAlign() / channels;
    const int bits = format.BitsPerSample();
    if (bits == 0 || bits > container * 8)
        return TSampleKind::None;
    // The float tag needs exactly 4 bytes with 32 bits or 8 bytes with 64 bits. Every other tag
    // falls through to the integer switch, where a 1-byte container is always read as unsigned.
    if (format.EncodingTag() == kTagIeeeFloat)
        return container == 4 && bits == 32 ? TSampleKind::Float32
               : container == 8 && bits == 64 ? TSampleKind::Float64
                                              : TSampleKind::None;
    switch (container) {
    case 1:
        return TSampleKind::Unsigned8;
    case 2:
        return TSampleKind::Signed16;
    case 3:
        return TSampleKind::Signed24;
    case 4:
        return TSampleKind::Signed32;
    default:
        return TSampleKind::None;
    }
}

int ContainerBytes(TSampleKind kind) { return BytesOf(kind); }

// Runtime-kind wrappers used per sample by the frame path. They pay one switch per sample, where
// ConvertSamples pays one per run.
double ReadLinearSample(const uint8_t* data, TSampleKind kind) {
    return WithKind(kind, [data](auto k) { return ReadAs<k.value>(data); });
}

void WriteLinearSample(double value, TSampleKind kind, uint8_t* data) {
    WithKind(kind, [value, data](auto k) { WriteAs<k.value>(value, data); });
}

// Only the channel-count pair is checked; sample layouts are not examined here.
bool LinearChannelsConvertible(const TdeWaveFormat& from, const TdeWaveFormat& to) {
    return TChannelMix::Supported(from.Channels(), to.Channels());
}

std::unique_ptr<TBlockConverter> OpenLinearConversion(const TdeWaveFormat& from, const TdeWaveFormat& to) {
    return std::make_unique<TLinearConverter>(from, to);
}

} // namespace tq
