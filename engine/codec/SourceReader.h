#pragma once

#include "engine/codec/DocumentModel.h"
#include "engine/codec/SourceDefaults.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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
    // The same frames as Read, each sample as ToInt16 makes it; readers whose decoders
    // deliver integers or floats do it without the detour through doubles.
    virtual size_t ReadInt16(int16_t* samples, size_t count) {
        values_.resize(count * static_cast<size_t>(Channels()));
        const size_t frames = Read(values_.data(), count);
        std::transform(values_.begin(), values_.begin() + static_cast<std::ptrdiff_t>(frames * static_cast<size_t>(Channels())),
                       samples, ToInt16);
        return frames;
    }
    // Frames delivered so far, and in all (0 when the decoder does not know).
    virtual int64_t Position() const = 0;
    virtual int64_t Size() const = 0;
    // The document's FormatName for this source.
    virtual std::string FormatName() const = 0;
    // Bits per sample of what the decoder delivers (16 for the lossy decoders).
    virtual int BitsPerSample() const { return 16; }
    // The source's own encoder settings (bit rates, hybrid, VBR) for the later save.
    virtual void SuggestDefaults(TSourceDefaults&) const {}

private:
    // The default ReadInt16's doubles, kept between calls: it runs for every pump step.
    std::vector<double> values_;
};

} // namespace tq
