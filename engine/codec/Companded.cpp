/*
 * Builds an 8-bit companded encoding's two lookup tables once, at construction, and hands out
 * converters that read them by reference, so the encoding must outlive every converter it opens.
 * Decoding turns each byte into one little-endian 16-bit sample; encoding turns each 16-bit sample
 * back into one byte.
 */
#include "engine/codec/Companded.h"

namespace tq {
namespace {

class TExpandConverter final : public TBlockConverter {
public:
    explicit TExpandConverter(const std::array<int16_t, 256>& table) : table_(table) {}
    void Convert(const uint8_t* data, size_t size, uint32_t, std::vector<uint8_t>& out) override {
        out.resize(size * 2);
        uint8_t* target = out.data();
        for (size_t i = 0; i < size; ++i) {
            // Low byte first: a table value of -2 is 0xFFFE and is written as FE, FF.
            const auto value = static_cast<uint16_t>(table_[data[i]]);
            *target++ = static_cast<uint8_t>(value & 0xFF);
            *target++ = static_cast<uint8_t>(value >> 8);
        }
    }

private:
    const std::array<int16_t, 256>& table_;
};

class TCompressConverter final : public TFramedConverter {
public:
    explicit TCompressConverter(const std::array<uint8_t, 65536>& table) : TFramedConverter(2), table_(table) {}

protected:
    void ConvertBlocks(const uint8_t* data, size_t count, std::vector<uint8_t>& out) override {
        // Two little-endian bytes read as an unsigned index cover all 65536 samples; a sample of
        // -1 indexes entry 0xFFFF.
        for (size_t i = 0; i < count; ++i, data += 2)
            out.push_back(table_[static_cast<uint16_t>(data[0] | (data[1] << 8))]);
    }
    void ConvertTail(const uint8_t*, size_t, std::vector<uint8_t>&) override {}

private:
    const std::array<uint8_t, 65536>& table_;
};

} // namespace

TCompandedEncoding::TCompandedEncoding(uint16_t tag, const char* name, TExpand expand, TCompress compress)
    : tag_(tag), name_(name) {
    for (int code = 0; code < 256; ++code)
        expand_[static_cast<size_t>(code)] = expand(static_cast<uint8_t>(code));
    // Each bit pattern is handed to compress as the signed sample it encodes, so entry 0x8000
    // holds the code for -32768.
    for (int bits = 0; bits < 65536; ++bits)
        compress_[static_cast<size_t>(bits)] = compress(static_cast<int16_t>(static_cast<uint16_t>(bits)));
}

bool TCompandedEncoding::Valid(const TdeWaveFormat& format) const {
    // One byte for each channel of a frame.
    return format.BitsPerSample() == 8 && format.BlockAlign() == format.Channels();
}

std::unique_ptr<TBlockConverter> TCompandedEncoding::OpenDecoder(const TdeWaveFormat&) const {
    return std::make_unique<TExpandConverter>(expand_);
}

std::unique_ptr<TBlockConverter> TCompandedEncoding::OpenEncoder(const TdeWaveFormat&) const {
    return std::make_unique<TCompressConverter>(compress_);
}

// like is ignored: the result is the 8-bit linear format retagged, with no extra format bytes.
std::optional<TdeWaveFormat> TCompandedEncoding::Make(const TdeWaveFormat&, int channels, uint32_t rate) const {
    TdeWaveFormat format = LinearFormat(channels, rate, 8);
    format.SetFormatTag(tag_);
    format.SetExtraSize(0);
    return format;
}

} // namespace tq
