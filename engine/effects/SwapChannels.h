#pragma once

#include "engine/effects/RangeEffect.h"

namespace tq {

// Exchanges the left and right values of every frame of the range (stereo documents
// only); its own inverse, so undo and redo run it again.
class TSwapChannels final : public TRangeEffect {
public:
    explicit TSwapChannels(const TDocumentState& document) : TRangeEffect(document, "Swap Channels") {}
    const char* ClassName() const override { return "TSwapChannels"; }
    void Execute(const TtqAudiodata& data) override;
    void Undo(const TtqAudiodata& data) override { Execute(data); }
    void Redo(const TtqAudiodata& data) override { Execute(data); }
};

// "" for a stereo document, else why the channels cannot be swapped.
std::string SwapChannelsRefusal(const TDocumentState& document);

} // namespace tq
