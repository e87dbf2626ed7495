#pragma once

#include "engine/codec/WaveFormat.h"

#include <cstdint>

namespace tq {

// Sample layouts of linear records: container width and integer or float.
enum class TSampleKind { Unsigned8, Signed16, Signed24, Signed32, Float32, Float64, None };

// The layout of a linear record; None when its fields do not describe one (block align
// not channels × container, bits wider than the container).
TSampleKind SampleKindOf(const TdeWaveFormat& format);
int ContainerBytes(TSampleKind kind);

// One sample as a value in [-1, 1) (floats as stored).
double ReadLinearSample(const uint8_t* data, TSampleKind kind);
// Stores a value, rounded to nearest and clipped for integer layouts.
void WriteLinearSample(double value, TSampleKind kind, uint8_t* data);

} // namespace tq
