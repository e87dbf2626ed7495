#pragma once

#include "engine/codec/Encoder.h"

#include <cstdint>

namespace tq {

// Encodes the job with FFmpeg's encoder named codec into its muxer's container (bitRate
// 0: the encoder's own choice). Raises TError with FFmpeg's reason.
void EncodeWithFfmpeg(TEncodeJob& job, const char* codec, const char* muxer, int64_t bitRate);

} // namespace tq
