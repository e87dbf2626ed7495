#pragma once

#include <cstdint>
#include <vector>

namespace tq {

// Transform sizes: value v means 2^(v + 1) points.
enum class TDCFFTSize : uint8_t {
    fts2, fts4, fts8, fts16, fts32, fts64, fts128, fts256, fts512, fts1024, fts2048, fts4096, fts8192
};

inline constexpr int kMaxFFTPoints = 8192;

// A complex radix-2 transform in place on interleaved single-precision (re, im) pairs.
// Forward uses the kernel e^(+2 pi i nk/N) and leaves its result in bit-reversed order;
// Inverse uses e^(-2 pi i nk/N) and takes bit-reversed input. ReOrder permutes to and from
// natural order around them, so Forward then Inverse is an identity either way.
class TDCFFT {
public:
    TDCFFT();

    TDCFFTSize FFTSize() const { return size_; }
    void SetFFTSize(TDCFFTSize size);
    int32_t FFTSizeInt() const { return points_; }
    bool ReOrder() const { return reOrder_; }
    void SetReOrder(bool value) { reOrder_ = value; }
    bool Scale() const { return scale_; }
    void SetScale(bool value) { scale_ = value; }

    // The first FFTSizeInt pairs are transformed.
    float* Buffer() { return buffer_.data(); }
    const float* Buffer() const { return buffer_.data(); }

    void Forward();
    void Inverse();
    void Clear();

private:
    void Split(bool reversed);
    void Join(bool reversed, float scale);

    TDCFFTSize size_ = TDCFFTSize::fts512;
    int32_t points_ = 512;
    bool reOrder_ = true;
    bool scale_ = true;
    std::vector<float> buffer_;
    // The transform's working planes: real and imaginary parts apart.
    std::vector<float> re_;
    std::vector<float> im_;
    std::vector<uint16_t> reversal_;
};

} // namespace tq
