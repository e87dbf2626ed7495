#pragma once

#include "engine/codec/Encoding.h"
#include "engine/codec/WaveFormat.h"
#include "engine/document/Stream.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace tq {

// One conversion stream between two adjacent formats of a chain.
class TMiniConvertor {
public:
    TMiniConvertor(const TdeWaveFormat& source, const TdeWaveFormat& destination);

    // The output of one block, valid until the next call (or, when both formats are
    // equal, the input itself: nothing to convert, nothing to copy).
    std::span<const uint8_t> Convert(const uint8_t* data, size_t size, uint32_t flags);

private:
    bool identity_;
    std::unique_ptr<TBlockConverter> stream_;
    std::vector<uint8_t> output_;
};

// Converts audio between two wave formats through a chain of up to three conversion
// streams: direct when the back end can, otherwise through the PCM the source decodes
// to and the PCM the target encodes from.
class TdeAudioConvertor {
public:
    // Fired for every converted block; setting abort stops a whole-stream conversion.
    using TAudioConvertedEvent = std::function<void(const uint8_t* data, size_t size, bool& abort)>;

    ~TdeAudioConvertor();

    TdeWaveFormat FormatIn;
    TdeWaveFormat FormatOut;
    // When set, every converted block is also written here.
    TStream* OutputStream = nullptr;
    TAudioConvertedEvent OnAudioConverted;
    // Fired when a whole-stream conversion ends, also after an error.
    std::function<void()> OnAudioStreamConverted;

    bool Active() const { return active_; }
    // Builds and opens the chain from the current formats; raises
    // "Conversion not possible." when no chain exists.
    void Activate();
    void Deactivate();
    void SetActive(bool active);
    const std::vector<TdeWaveFormat>& Chain() const { return chain_; }

    // Converts a stream from its position to its end, two seconds of input a step.
    void Convert(TStream& stream);
    // Converts one block handed in by the caller.
    void ConvertBuffer(const void* data, size_t size);

private:
    // Passes a block through every stream and hands on the result; returns abort.
    bool ConvertBlock(const uint8_t* data, size_t size, uint32_t flags);

    bool active_ = false;
    std::vector<TdeWaveFormat> chain_;
    std::vector<std::unique_ptr<TMiniConvertor>> convertors_;
};

} // namespace tq
