#pragma once

#include "engine/codec/BackEnd.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

namespace tq::fuzz {

// Decodes data of a format to PCM in two uneven pieces, so that partial blocks carried
// from one call to the next are exercised too. Refusals (exceptions) are fine; crashes,
// overflows and undefined behaviour are what the fuzzers look for.
inline void DecodeAll(const TdeWaveFormat& format, const uint8_t* data, size_t size) {
    if (!FormatUsable(format))
        return;
    try {
        auto converter = OpenConversion(format, SuggestPcm(format));
        std::vector<uint8_t> out;
        const size_t first = size / 3;
        converter->Convert(data, first, kConvertStart | kConvertBlockAligned, out);
        converter->Convert(data + first, size - first, kConvertEnd, out);
    } catch (const std::exception&) {
    }
}

inline uint16_t Take16(const uint8_t*& data, size_t& size) {
    if (size < 2)
        return 0;
    const auto value = static_cast<uint16_t>(data[0] | (data[1] << 8));
    data += 2;
    size -= 2;
    return value;
}

} // namespace tq::fuzz
