#pragma once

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

private:
    int in_;
    int out_;
    bool identity_;
    std::vector<double> weights_; // out_ rows of in_ weights
};

// A sample in [-1, 1) as a signed integer of bits (8 to 32): scaled by 2^(bits-1),
// rounded to nearest, clipped to the range; NaN becomes 0. Floats beyond ±1.0 clip,
// they never wrap.
int32_t Quantise(double value, int bits);
inline int16_t ToInt16(double value) { return static_cast<int16_t>(Quantise(value, 16)); }

} // namespace tq
