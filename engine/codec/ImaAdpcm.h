#pragma once

#include <cstddef>
#include <cstdint>

namespace tq {

// IMA ADPCM blocks as stored in WAVE files: per channel a 4-byte header (first sample,
// step index, reserved), then groups of 4 bytes per channel holding 8 samples each,
// low nibble first.

// Samples per channel in a block of blockAlign bytes; 0 when such a block holds none.
int ImaSamplesPerBlock(int channels, int blockAlign);
// Decodes a block, or the shorter last block of a stream, into interleaved samples.
// Returns the frames decoded (at most samplesPerBlock).
size_t DecodeImaBlock(const uint8_t* block, size_t size, int channels, int samplesPerBlock, int16_t* out);
// Encodes samplesPerBlock interleaved frames (one and whole groups of 8, as
// ImaSamplesPerBlock gives) into one block; stepIndex holds each
// channel's step index from block to block.
void EncodeImaBlock(const int16_t* in, int channels, int samplesPerBlock, int* stepIndex, uint8_t* block);

} // namespace tq
