#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tq {

// MS ADPCM blocks as stored in WAVE files: per channel a predictor index, then per
// channel the delta, the second and the first sample, then nibbles high first with
// the channels alternating.

struct TMsAdpcmCoefficient {
    int16_t First;
    int16_t Second;
};

// The seven predictor pairs every MS ADPCM record carries.
const std::vector<TMsAdpcmCoefficient>& StandardMsAdpcmCoefficients();

// Samples per channel in a block of blockAlign bytes; 0 when such a block holds none.
int MsAdpcmSamplesPerBlock(int channels, int blockAlign);
// Decodes a block, or the shorter last block of a stream, into interleaved samples.
// Returns the frames decoded (at most samplesPerBlock).
size_t DecodeMsAdpcmBlock(const uint8_t* block, size_t size, int channels, int samplesPerBlock,
                          const std::vector<TMsAdpcmCoefficient>& coefficients, int16_t* out);
// Encodes samplesPerBlock interleaved frames into one block, choosing for each channel
// the predictor pair that follows the block most closely.
void EncodeMsAdpcmBlock(const int16_t* in, int channels, int samplesPerBlock,
                        const std::vector<TMsAdpcmCoefficient>& coefficients, uint8_t* block);

} // namespace tq
