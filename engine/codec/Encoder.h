#pragma once

#include "engine/codec/CodecType.h"
#include "engine/codec/EncoderSettings.h"
#include "engine/document/Stream.h"
#include "engine/shell/ProgressSink.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tq {

// The document's samples as an encoder reads them: 16-bit interleaved frames, read
// through a handle of its own, so that the window (which keeps drawing during a save)
// never moves the position under the encoder. Every block reports progress and lets
// window messages run; a cancel raises TError (Cancelled).
class TPcmSource {
public:
    static constexpr int64_t kBlockFrames = 8192;

    // window: where the samples lie in the store's file (all of it for a store of the temp folder).
    TPcmSource(const std::filesystem::path& store, TFileWindow window, int channels, uint32_t rate,
               TProgressSink& progress);

    int Channels() const { return channels_; }
    uint32_t Rate() const { return rate_; }
    int64_t Frames() const { return frames_; }
    // The next block of whole frames; empty at the end.
    std::span<const int16_t> Next();

private:
    THandleStream stream_;
    int channels_;
    uint32_t rate_;
    int64_t frames_;
    int64_t done_ = 0;
    TProgressSink& progress_;
    std::vector<int16_t> block_;
};

// What one save hands an encoder.
struct TEncodeJob {
    TPcmSource& Source;
    TStream& Output;
    const TEncoderSettings& Settings;
    TProgressSink& Progress;
    // Where an encoder that works on files may put its own (it removes them).
    std::filesystem::path ScratchFolder;
    std::string ScratchName;
};

// Encodes the whole source into the output or raises TError with the reason.
using TEncodeFunction = void (*)(TEncodeJob& job);

// A canonical 44-byte WAVE header of 16-bit PCM, for the external encoders' input.
std::vector<uint8_t> PcmWaveHeader(int channels, uint32_t rate, int64_t frames);

} // namespace tq
