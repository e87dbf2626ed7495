/*
 * Describes IEEE float samples to the encoding table: a record is valid when its layout is 32- or
 * 64-bit float, and Make builds a linear float record. It opens no decoder or encoder, returning
 * null for both.
 */
#include "engine/codec/Encodings.h"
#include "engine/codec/Linear.h"

namespace tq {
namespace {

// IEEE float of 32 or 64 bits, full scale at ±1.0.
class TIeeeFloatEncoding final : public TEncoding {
public:
    uint16_t Tag() const override { return kTagIeeeFloat; }
    const char* TagName() const override { return "IEEE Float"; }
    bool Linear() const override { return true; }

    bool Valid(const TdeWaveFormat& format) const override {
        const TSampleKind kind = SampleKindOf(format);
        return kind == TSampleKind::Float32 || kind == TSampleKind::Float64;
    }
    std::unique_ptr<TBlockConverter> OpenDecoder(const TdeWaveFormat&) const override { return nullptr; }
    std::unique_ptr<TBlockConverter> OpenEncoder(const TdeWaveFormat&) const override { return nullptr; }

    std::optional<TdeWaveFormat> Make(const TdeWaveFormat& like, int channels, uint32_t rate) const override {
        // The width is 64 only when the template is already 64-bit float, so a 16-bit PCM template
        // gives 32-bit float.
        return LinearFormat(channels, rate, SampleKindOf(like) == TSampleKind::Float64 ? 64 : 32, true);
    }
};

} // namespace

const TEncoding& IeeeFloatEncoding() {
    static const TIeeeFloatEncoding encoding;
    return encoding;
}

} // namespace tq
