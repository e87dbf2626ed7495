/*
 * Exchanges the two values of each frame across the work range, block by block with progress; the
 * same message serves as the refusal text and as the error Execute throws for data that is not
 * stereo.
 */
#include "engine/effects/SwapChannels.h"

#include <stdexcept>
#include <utility>

namespace tq {

namespace {
constexpr const char* kNeedsStereo = "Swap Channels needs a stereo document";
}

std::string SwapChannelsRefusal(const TDocumentState& document) {
    return document.IsStereo() ? "" : kNeedsStereo;
}

void TSwapChannels::Execute(const TtqAudiodata& data) {
    if (Channels(data) != 2)
        throw std::runtime_error(kNeedsStereo);
    TBlockProgress progress(Progress, (WorkEnd() - WorkStart()) / kBlockFrames);
    // 4 bytes is one stereo frame of two 16-bit values, swapped in place.
    WalkBlocks(*data.Store, 4, WorkStart(), WorkEnd(), progress, [](uint8_t* bytes, int64_t frames) {
        auto* values = reinterpret_cast<int16_t*>(bytes);
        for (int64_t i = 0; i < frames; ++i)
            std::swap(values[2 * i], values[2 * i + 1]);
    });
    Done();
}

} // namespace tq
