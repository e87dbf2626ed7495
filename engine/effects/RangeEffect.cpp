#include "engine/effects/RangeEffect.h"

namespace tq {

namespace {

TSelRegion EffectSelection(const TDocumentState& document) {
    TSelRegion selection = document.Selection();
    if (!selection.Exists) {
        selection.Start = 0;
        selection.End = document.SampleCount();
        if (document.IsStereo())
            selection.Channel = kChannelBoth;
    }
    return selection;
}

} // namespace

TRangeEffect::TRangeEffect(const TDocumentState& document, const char* caption)
    : TOperation(document, caption), Data(document.GetData()),
      ChannelRule(Channels(document.GetData()), EffectSelection(document).Channel) {
    Selection = EffectSelection(document);
    workStart_ = Selection.Start;
    workEnd_ = Selection.End;
}

void TRangeEffect::ChangeInPlace(const TtqAudiodata& data, const TBlockProcess& process) {
    TBlockProgress progress(Progress, (workEnd_ - workStart_) / kBlockFrames);
    WalkBlocks(*data.Store, FrameBytes(data), workStart_, workEnd_, progress, [&](uint8_t* bytes, int64_t frames) {
        ChannelRule.Process(reinterpret_cast<int16_t*>(bytes), frames, process);
    });
}

} // namespace tq
