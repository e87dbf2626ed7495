/*
 * Holds the block splitting that framed converters share, along with the default text and decoded
 * format of an encoding. TFramedConverter::Convert keeps the bytes of an unfinished block in
 * pending_ between calls. Subclasses therefore see only whole input blocks until kConvertEnd hands
 * them the remainder.
 */
#include "engine/codec/Encoding.h"

#include <algorithm>

namespace tq {

void TFramedConverter::Convert(const uint8_t* data, size_t size, uint32_t flags, std::vector<uint8_t>& out) {
    out.clear();
    if (flags & kConvertStart) {
        pending_.clear();
        Restart();
    }
    if (!pending_.empty()) {
        // Tops up a held partial block first, which keeps the bytes in order. With 100 bytes held
        // of a 256-byte block and 50 arriving, all 50 are taken and nothing is converted yet.
        const size_t take = std::min(size, inputBlock_ - pending_.size());
        pending_.insert(pending_.end(), data, data + take);
        data += take;
        size -= take;
        if (pending_.size() == inputBlock_) {
            ConvertBlocks(pending_.data(), 1, out);
            pending_.clear();
        }
    }
    // Whole blocks convert straight from the caller's buffer: 600 bytes in 256-byte blocks give 2
    // blocks and 88 held bytes.
    const size_t whole = size / inputBlock_;
    if (whole > 0)
        ConvertBlocks(data, whole, out);
    pending_.insert(pending_.end(), data + whole * inputBlock_, data + size);
    if (flags & kConvertEnd) {
        if (!pending_.empty())
            ConvertTail(pending_.data(), pending_.size(), out);
        pending_.clear();
        Finish(out);
    }
}

std::string TEncoding::Details(const TdeWaveFormat& format) const {
    const uint32_t rate = format.SamplesPerSec();
    std::string text = std::to_string(rate / 1000) + ",";
    const std::string fraction = std::to_string(rate % 1000);
    // The thousandths are zero-padded to three digits, so 22050 gives "22,050 kHz".
    text += std::string(3 - fraction.size(), '0') + fraction + " kHz, ";
    if (format.BitsPerSample() > 0)
        text += std::to_string(format.BitsPerSample()) + " Bit, ";
    switch (format.Channels()) {
    case 1:
        return text + "Mono";
    case 2:
        return text + "Stereo";
    default:
        return text + std::to_string(format.Channels()) + " channels";
    }
}

TdeWaveFormat TEncoding::DecodesTo(const TdeWaveFormat& format) const {
    return PcmFormat(format.Channels(), format.SamplesPerSec(), 16);
}

} // namespace tq
