#pragma once

#include <cstddef>
#include <cstdint>

namespace tq {

// The plug-in side of a block of one or two interleaved 16-bit channels: each channel as
// floats of value / 32768, and back. Going back, a sample is rounded to the nearest value
// (halves away from zero) and clipped to ±32767; a value that is not a finite number
// becomes 0. Only the channels the plug-in has an output for are written back.
void SamplesToFloats(const int16_t* samples, int channels, float* const* values, size_t count);
void FloatsToSamples(const float* const* values, int outputs, int16_t* samples, int channels, size_t count);

} // namespace tq
