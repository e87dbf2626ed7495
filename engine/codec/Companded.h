#pragma once

#include "engine/codec/Encoding.h"

#include <array>

namespace tq {

// An 8-bit companded encoding (A-law, mu-law): one byte a sample, expanded to and
// compressed from 16-bit PCM through tables built once from the encoding's functions.
class TCompandedEncoding : public TEncoding {
public:
    using TExpand = int16_t (*)(uint8_t code);
    using TCompress = uint8_t (*)(int16_t sample);

    TCompandedEncoding(uint16_t tag, const char* name, TExpand expand, TCompress compress);

    uint16_t Tag() const override { return tag_; }
    const char* TagName() const override { return name_; }
    bool Valid(const TdeWaveFormat& format) const override;
    std::unique_ptr<TBlockConverter> OpenDecoder(const TdeWaveFormat& format) const override;
    std::unique_ptr<TBlockConverter> OpenEncoder(const TdeWaveFormat& format) const override;
    std::optional<TdeWaveFormat> Make(const TdeWaveFormat& like, int channels, uint32_t rate) const override;

private:
    uint16_t tag_;
    const char* name_;
    std::array<int16_t, 256> expand_{};
    std::array<uint8_t, 65536> compress_{};
};

} // namespace tq
