#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include <emmintrin.h>

// The sample layouts every processor accepts, and their conversion to and from the
// working domain. Rounding is round-half-to-even (lrint under the default rounding mode).
namespace tq {

enum class TSampleLayout { Unsupported, U8, S16, S24, S32, F32 };

// The float flag matters only for 32-bit samples.
constexpr TSampleLayout LayoutOf(int bits, bool isFloat) {
    switch (bits) {
    case 8: return TSampleLayout::U8;
    case 16: return TSampleLayout::S16;
    case 24: return TSampleLayout::S24;
    case 32: return isFloat ? TSampleLayout::F32 : TSampleLayout::S32;
    default: return TSampleLayout::Unsupported;
    }
}

inline constexpr int32_t kInt32Limit = 2147483647;

// The nearest integer, ties to even (the current rounding mode), as std::lrint gives it:
// the one SSE2 conversion lrint itself runs on x86-64, without a library call per sample.
inline int64_t RoundToInt(double value) { return _mm_cvtsd_si64(_mm_set_sd(value)); }

// Clipping before rounding gives the same integer as rounding before clipping, because
// the limits are whole numbers, and keeps the conversion inside the integer range.
inline int64_t RoundClip(double value, double low, double high) {
    return RoundToInt(value < low ? low : (value > high ? high : value));
}

inline int32_t Read24(const uint8_t* p) {
    const int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
    return (v ^ 0x800000) - 0x800000;
}

inline void Write24(uint8_t* p, int32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
}

inline int16_t Read16(const uint8_t* p) {
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline void Write16(uint8_t* p, int16_t v) { std::memcpy(p, &v, 2); }

inline int32_t Read32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void Write32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }

inline float ReadFloat(const uint8_t* p) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void WriteFloat(uint8_t* p, float v) { std::memcpy(p, &v, 4); }

inline int32_t ClipInt32(int64_t v) {
    return int32_t(v < -kInt32Limit ? -kInt32Limit : (v > kInt32Limit ? kInt32Limit : v));
}

// Each layout reads and writes in two domains. "Raw" is the sample's own value (8-bit
// centred on 0). "Work" is the common 16-bit-scale domain: it differs from raw only for
// 32-bit integers, which are divided by 32768.
struct TLayoutU8 {
    static constexpr int kBytes = 1;
    static constexpr bool kIsFloat = false;
    static double ReadRaw(const uint8_t* p) { return double(int(p[0]) - 128); }
    static void WriteRaw(uint8_t* p, double v) { p[0] = uint8_t(RoundClip(v, -128, 127) + 128); }
    static double ReadWork(const uint8_t* p) { return ReadRaw(p); }
    static void WriteWork(uint8_t* p, double v) { WriteRaw(p, v); }
};

struct TLayoutS16 {
    static constexpr int kBytes = 2;
    static constexpr bool kIsFloat = false;
    static double ReadRaw(const uint8_t* p) { return Read16(p); }
    static void WriteRaw(uint8_t* p, double v) { Write16(p, int16_t(RoundClip(v, -32768, 32767))); }
    static double ReadWork(const uint8_t* p) { return ReadRaw(p); }
    static void WriteWork(uint8_t* p, double v) { WriteRaw(p, v); }
};

struct TLayoutS24 {
    static constexpr int kBytes = 3;
    static constexpr bool kIsFloat = false;
    static double ReadRaw(const uint8_t* p) { return Read24(p); }
    static void WriteRaw(uint8_t* p, double v) { Write24(p, int32_t(RoundClip(v, -8388608, 8388607))); }
    static double ReadWork(const uint8_t* p) { return ReadRaw(p); }
    static void WriteWork(uint8_t* p, double v) { WriteRaw(p, v); }
};

struct TLayoutS32 {
    static constexpr int kBytes = 4;
    static constexpr bool kIsFloat = false;
    static double ReadRaw(const uint8_t* p) { return Read32(p); }
    static void WriteRaw(uint8_t* p, double v) { Write32(p, int32_t(RoundClip(v, -kInt32Limit, kInt32Limit))); }
    static double ReadWork(const uint8_t* p) { return Read32(p) / 32768.0; }
    // Rounded on the ÷32768 scale, so every result is a multiple of 32768.
    static void WriteWork(uint8_t* p, double v) {
        Write32(p, ClipInt32(RoundClip(v, -65536, 65536) * 32768));
    }
};

struct TLayoutF32 {
    static constexpr int kBytes = 4;
    static constexpr bool kIsFloat = true;
    static double ReadRaw(const uint8_t* p) { return ReadFloat(p); }
    static void WriteRaw(uint8_t* p, double v) { WriteFloat(p, float(v)); }
    static double ReadWork(const uint8_t* p) { return ReadRaw(p); }
    static void WriteWork(uint8_t* p, double v) { WriteRaw(p, v); }
};

// Calls kernel(TLayoutX{}) for the layout; an unsupported layout calls nothing.
template <class Kernel> void DispatchLayout(TSampleLayout layout, Kernel&& kernel) {
    switch (layout) {
    case TSampleLayout::U8: kernel(TLayoutU8{}); break;
    case TSampleLayout::S16: kernel(TLayoutS16{}); break;
    case TSampleLayout::S24: kernel(TLayoutS24{}); break;
    case TSampleLayout::S32: kernel(TLayoutS32{}); break;
    case TSampleLayout::F32: kernel(TLayoutF32{}); break;
    case TSampleLayout::Unsupported: break;
    }
}

} // namespace tq
