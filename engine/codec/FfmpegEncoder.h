#pragma once

#include "engine/codec/Encoder.h"

#include <cstddef>
#include <cstdint>

namespace tq {

// Encodes the job with FFmpeg's encoder named codec into its muxer's container (bitRate
// 0: the encoder's own choice). Raises TError with FFmpeg's reason.
void EncodeWithFfmpeg(TEncodeJob& job, const char* codec, const char* muxer, int64_t bitRate);

// A container written by its own code, for a format whose FFmpeg muxer would hold the
// whole stream in memory: told the encoder's frame length before the first packet, then
// handed each packet as it comes.
class TPacketContainer {
public:
    virtual ~TPacketContainer() = default;
    virtual void Start(int frameLength) = 0;
    virtual void Write(const uint8_t* data, size_t size) = 0;
    virtual void Finish() = 0;
};

// Encodes the job with FFmpeg's encoder named codec into container.
void EncodeWithFfmpeg(TEncodeJob& job, const char* codec, TPacketContainer& container);

} // namespace tq
