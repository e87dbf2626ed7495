#pragma once

#include "engine/codec/SourceDefaults.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tq {

// A decoder of the reader way: opens a file, says what it holds and delivers
// interleaved samples. Each file format is one reader in its own file.
class TSourceReader {
public:
    virtual ~TSourceReader() = default;

    // Opens the file; false when this reader cannot decode it.
    virtual bool Open(const std::filesystem::path& fileName) = 0;
    virtual int Channels() const = 0;
    virtual uint32_t SampleRate() const = 0;
    // Speaker positions as a WAVE channel mask; 0 for the usual layout.
    virtual uint32_t ChannelMask() const { return 0; }
    // Up to count frames of interleaved samples, full scale at ±1.0 (floats may go
    // beyond); 0 at the end. A decoder error throws: a damaged stream never ends early
    // as if it were whole.
    virtual size_t Read(double* samples, size_t count) = 0;
    // Frames delivered so far, and in all (0 when the decoder does not know).
    virtual int64_t Position() const = 0;
    virtual int64_t Size() const = 0;
    // The document's FormatName for this source.
    virtual std::string FormatName() const = 0;
    // Bits per sample of what the decoder delivers (16 for the lossy decoders).
    virtual int BitsPerSample() const { return 16; }
    // The source's own encoder settings (bit rates, hybrid, VBR) for the later save.
    virtual void SuggestDefaults(TSourceDefaults&) const {}
};

} // namespace tq
