/*
 * Fixes an effect's range and channel rule when it is created. It walks that range in blocks to
 * change samples in place, or in chunks to read them. The document format and the range are
 * recorded in the step so that Load can rebuild the channel rule.
 */
#include "engine/effects/RangeEffect.h"

#include <algorithm>

namespace tq {

namespace {

// With no selection the range becomes frames 0 to SampleCount() and, on a stereo document, both
// channels; a mono document keeps the selection's channel value.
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

void TRangeEffect::ChangeInPlace(const TtqAudiodata& data, const TBlockProcess& process, TStream* saved) {
    // One progress step per full block; a 5000-frame range with 1024-frame blocks gives 4.
    TBlockProgress progress(Progress, (workEnd_ - workStart_) / kBlockFrames);
    WalkBlocks(
        *data.Store, FrameBytes(data), workStart_, workEnd_, progress,
        [&](uint8_t* bytes, int64_t frames) {
            ChannelRule.Process(reinterpret_cast<int16_t*>(bytes), frames, process);
        },
        saved);
}

int64_t TRangeEffect::ScanFrames(TStream& store, int64_t start, int64_t end, const TBlockProcess& visit) {
    const int f = FrameSize();
    end = std::min(end, store.Size() / f);
    std::vector<int16_t> chunk;
    for (int64_t position = start; position < end; position += kChunkFrames) {
        const int64_t frames = std::min(kChunkFrames, end - position);
        // Each frame is f bytes and each value is 2 bytes, so a stereo chunk of 100 frames (f = 4)
        // holds 200 values.
        chunk.resize(static_cast<size_t>(frames * f / 2));
        store.Seek(position * f, TSeekOrigin::Begin);
        store.ReadBuffer(chunk.data(), frames * f);
        ChannelRule.Process(chunk.data(), frames, visit);
    }
    // A start past the clipped end reads nothing and returns 0.
    return std::max<int64_t>(end - start, 0);
}

void TRangeEffect::Save(TStepRecord& record) const {
    TOperation::Save(record);
    record.SetInt("Data.ChannelMode", Data.ChannelMode);
    record.Set("Data.FormatName", Data.FormatName);
    record.SetInt("Data.BitsPerSample", Data.BitsPerSample);
    record.SetInt("Data.SampleRate", Data.SampleRate);
    record.SetInt("WorkStart", workStart_);
    record.SetInt("WorkEnd", workEnd_);
}

void TRangeEffect::Load(const TStepRecord& record) {
    TOperation::Load(record);
    Data.ChannelMode = static_cast<uint8_t>(record.Int("Data.ChannelMode"));
    Data.FormatName = record.Text("Data.FormatName");
    Data.BitsPerSample = static_cast<int32_t>(record.Int("Data.BitsPerSample"));
    Data.SampleRate = static_cast<int32_t>(record.Int("Data.SampleRate"));
    workStart_ = record.Int("WorkStart");
    workEnd_ = record.Int("WorkEnd");
    // Rebuilt last because its channel count comes from the freshly loaded Data, with
    // Selection.Channel as it stands after TOperation::Load.
    ChannelRule = TChannelRule(Channels(Data), Selection.Channel);
}

} // namespace tq
