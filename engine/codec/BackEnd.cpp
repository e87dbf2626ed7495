/*
 * Keeps the list of known encodings, finds a record's encoding by its tag, checks header fields
 * before any use, and answers which direct conversions exist and opens them. Linear encodings
 * convert among themselves at one rate. Any other encoding only decodes to or encodes from its own
 * PCM, so two non-linear records never convert directly.
 */
#include "engine/codec/BackEnd.h"

#include "engine/codec/AcmErrors.h"
#include "engine/codec/Encodings.h"

#include <algorithm>
#include <cstring>

namespace tq {
namespace {

// An average of more than 64 MiB a second is no real stream; a conversion step is
// two seconds of it, so the bound also bounds the buffers.
constexpr uint32_t kMaxAvgBytesPerSec = 64u << 20;

class TIdentityConverter final : public TBlockConverter {
public:
    void Convert(const uint8_t* data, size_t size, uint32_t, std::vector<uint8_t>& out) override {
        out.assign(data, data + size);
    }
};

// An extensible record needs its full extra block; the other checks bound channels, rate, block
// align, average rate and extra size, so later division and buffer sizing stay in range.
bool HeaderSane(const TdeWaveFormat& format) {
    if (format.IsExtensible() && format.ExtraSize() < TdeWaveFormat::kExtensibleExtraSize)
        return false;
    return format.Channels() >= 1 && format.Channels() <= kMaxChannels && format.SamplesPerSec() >= kMinRate &&
           format.SamplesPerSec() <= kMaxRate && format.BlockAlign() > 0 && format.AvgBytesPerSec() > 0 &&
           format.AvgBytesPerSec() <= kMaxAvgBytesPerSec && format.RawExtraSize() <= TdeWaveFormat::kMaxExtraSize;
}

} // namespace

const std::vector<const TEncoding*>& Encodings() {
    static const std::vector<const TEncoding*> encodings = {
        &PcmEncoding(),  &IeeeFloatEncoding(), &AlawEncoding(),   &MulawEncoding(),
        &ImaAdpcmEncoding(), &MsAdpcmEncoding(), &Gsm610Encoding(), &MpegLayer3Encoding(),
    };
    return encodings;
}

const TEncoding* FindEncoding(const TdeWaveFormat& format) {
    const uint16_t tag = format.EncodingTag();
    // A linear scan in list order: the first encoding with the tag wins.
    for (const TEncoding* encoding : Encodings())
        if (encoding->Tag() == tag)
            return encoding;
    return nullptr;
}

std::string EncodingName(const TdeWaveFormat& format) {
    const TEncoding* encoding = FindEncoding(format);
    const std::string name = encoding ? encoding->TagName() : "Unknown";
    return format.IsExtensible() ? name + " (extensible)" : name;
}

bool FormatUsable(const TdeWaveFormat& format) {
    if (!HeaderSane(format))
        return false;
    const TEncoding* encoding = FindEncoding(format);
    // A sane record with an unknown tag still counts as usable; only a known encoding adds its own
    // checks.
    return !encoding || encoding->Valid(format);
}

bool NeedsFactLength(const TdeWaveFormat& format) {
    const TEncoding* encoding = FindEncoding(format);
    return encoding && encoding->PadsLastBlock();
}

int64_t FramesWithinFact(const TdeWaveFormat& format, std::optional<uint32_t> fact, int64_t decodedFrames) {
    // With 1017 decoded frames, a fact of 1000 gives 1000, a fact of 2000 gives 1017, and a fact
    // of 0 or no fact gives 1017.
    if (!fact || *fact == 0 || !NeedsFactLength(format))
        return decodedFrames;
    return std::min<int64_t>(*fact, decodedFrames);
}

bool CanConvert(const TdeWaveFormat& from, const TdeWaveFormat& to) {
    if (!FormatUsable(from) || !FormatUsable(to))
        return false;
    if (from == to)
        return true;
    const TEncoding* in = FindEncoding(from);
    const TEncoding* out = FindEncoding(to);
    // Equal records were answered above, so an unknown encoding fails here only when the records
    // differ.
    if (!in || !out)
        return false;
    // Between linear encodings only the channels may change, never the rate.
    if (in->Linear() && out->Linear())
        return from.SamplesPerSec() == to.SamplesPerSec() && LinearChannelsConvertible(from, to);
    if (!in->Linear() && out->Linear())
        return to == in->DecodesTo(from);
    if (in->Linear() && !out->Linear())
        return from == out->DecodesTo(to);
    return false;
}

TdeWaveFormat SuggestPcm(const TdeWaveFormat& source) {
    const TEncoding* encoding = FindEncoding(source);
    if (!encoding || !FormatUsable(source))
        throw EACMConversionError(AcmErrorText(kAcmFormatUnsupported));
    return encoding->DecodesTo(source);
}

std::unique_ptr<TBlockConverter> OpenConversion(const TdeWaveFormat& from, const TdeWaveFormat& to) {
    // CheckAcm raises here, since the code is not zero.
    if (!CanConvert(from, to))
        CheckAcm(kAcmNotPossible);
    // Returning before the lookups lets equal records of an unknown encoding still get an identity
    // converter.
    if (from == to)
        return std::make_unique<TIdentityConverter>();
    const TEncoding* in = FindEncoding(from);
    const TEncoding* out = FindEncoding(to);
    if (in->Linear() && out->Linear())
        return OpenLinearConversion(from, to);
    // Exactly one side is linear here; the encoder is opened when the target is the non-linear
    // side, the decoder otherwise.
    return in->Linear() ? out->OpenEncoder(to) : in->OpenDecoder(from);
}

std::optional<TdeWaveFormat> AdaptFormat(const TdeWaveFormat& like, int channels, uint32_t rate) {
    const TEncoding* encoding = FindEncoding(like);
    if (!encoding)
        return std::nullopt;
    auto format = encoding->Make(like, channels, rate);
    // The new record is made extensible again, with the default mask for its channel count.
    if (format && like.IsExtensible())
        format->MakeExtensible(DefaultChannelMask(channels));
    return format;
}

} // namespace tq
