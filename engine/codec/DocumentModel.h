#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tq {

// How sources of any layout and sample format become the document model: 16-bit
// samples, one or two channels.

// One channel stays mono; two or more become stereo.
inline int DocumentChannels(int sourceChannels) { return sourceChannels >= 2 ? 2 : 1; }

// Channel mixing by a weight matrix. Equal counts pass through; more channels mix down
// to stereo with the usual speaker weights (centre and surrounds at -3 dB into both or
// their side, LFE left out, each output normalised so it cannot clip), stereo to mono
// averages, mono to stereo copies.
class TChannelMix {
public:
    // mask gives the speaker positions; 0 means the usual layout for the count.
    TChannelMix(int inChannels, int outChannels, uint32_t mask = 0);
    static bool Supported(int inChannels, int outChannels);

    int In() const { return in_; }
    int Out() const { return out_; }
    void Mix(const double* in, double* out) const;
    // frames interleaved frames at once; in and out may not overlap.
    void Mix(const double* in, double* out, size_t frames) const;

private:
    int in_;
    int out_;
    bool identity_;
    std::vector<double> weights_; // out_ rows of in_ weights
};

// A sample in [-1, 1) as a signed integer of bits (8 to 32): scaled by 2^(bits-1),
// rounded to nearest (halves up), clipped to the range; NaN becomes 0. Floats beyond ±1.0
// clip, they never wrap. Inline and without a library floor: decoding calls it for every
// sample of a file.
inline int32_t Quantise(double value, int bits) {
    const double scale = static_cast<double>(int64_t{1} << (bits - 1));
    const double scaled = value * scale + 0.5;
    if (!(scaled == scaled))
        return 0;
    if (scaled >= scale - 1.0)
        return static_cast<int32_t>(scale - 1.0);
    if (scaled < 1.0 - scale)
        return static_cast<int32_t>(-scale);
    // Truncation rounds towards zero; below zero the floor is one less.
    const auto truncated = static_cast<int32_t>(scaled);
    return static_cast<double>(truncated) > scaled ? truncated - 1 : truncated;
}
inline int16_t ToInt16(double value) { return static_cast<int16_t>(Quantise(value, 16)); }

// ToInt16 of a float, without the round trip through double. Scaling by 2^15 is exact,
// and so is the fraction left after truncating the clipped value, so the halves go up as
// there; a value that is not a number is 0.
inline int16_t FloatToInt16(float value) {
    const float scaled = value == value ? std::clamp(value * 32768.0f, -32768.0f, 32767.0f) : 0.0f;
    const auto whole = static_cast<int32_t>(scaled);
    const float rest = scaled - static_cast<float>(whole);
    return static_cast<int16_t>(whole + (rest >= 0.5f) - (rest < -0.5f));
}

} // namespace tq
