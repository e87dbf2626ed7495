#pragma once

#include <cstdint>
#include <vector>

namespace tq {

// What an effect preview plays: blocks of 16-bit interleaved frames, each read from the
// store and processed on the thread that asks for it, never on the audio thread, so the
// processing and its settings stay on one thread.
class TPreviewSource {
public:
    virtual ~TPreviewSource() = default;

    // Back to the start of the range, with the processing's running state cleared.
    virtual void BeginPreview() = 0;
    // Fills block with the next processed block (a whole number of frames of
    // PreviewChannels() samples each); false when the range is done and nothing was filled.
    virtual bool NextPreviewBlock(std::vector<int16_t>& block) = 0;
    virtual int PreviewChannels() const = 0;
    virtual int PreviewSampleRate() const = 0;
};

} // namespace tq
