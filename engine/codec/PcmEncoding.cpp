/*
 * Describes integer PCM for the encoding registry. Its records are linear, so no block converter
 * is ever opened, and Make builds a linear format with the requested channels and rate.
 */
#include "engine/codec/Encodings.h"
#include "engine/codec/Linear.h"

namespace tq {
namespace {

// Integer PCM of 8 (unsigned), 16, 24 or 32 bits.
class TPcmEncoding final : public TEncoding {
public:
    uint16_t Tag() const override { return kTagPcm; }
    const char* TagName() const override { return "PCM"; }
    bool Linear() const override { return true; }

    bool Valid(const TdeWaveFormat& format) const override {
        const TSampleKind kind = SampleKindOf(format);
        // Any recognised sample kind except the two float kinds counts as PCM.
        return kind != TSampleKind::None && kind != TSampleKind::Float32 && kind != TSampleKind::Float64;
    }
    // Linear records convert directly; a codec is never opened for them.
    std::unique_ptr<TBlockConverter> OpenDecoder(const TdeWaveFormat&) const override { return nullptr; }
    std::unique_ptr<TBlockConverter> OpenEncoder(const TdeWaveFormat&) const override { return nullptr; }

    std::optional<TdeWaveFormat> Make(const TdeWaveFormat& like, int channels, uint32_t rate) const override {
        // Keeps the sample width of like; when its kind gives no container bytes, 16 bits are
        // used.
        const int bits = ContainerBytes(SampleKindOf(like)) * 8;
        return LinearFormat(channels, rate, bits > 0 ? bits : 16);
    }
};

} // namespace

const TEncoding& PcmEncoding() {
    static const TPcmEncoding encoding;
    return encoding;
}

} // namespace tq
