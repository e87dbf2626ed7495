#include "engine/edit/Operations.h"

#include <algorithm>
#include <vector>

namespace tq {
namespace {

constexpr int64_t kConvertBlockFrames = 2048;
constexpr int64_t kConvertChunkFrames = kConvertBlockFrames * kChunkBlocks;

// The mean of the two channels, limited as ClipSample limits it: a mean of two samples
// only leaves ±32767 at -32768. Frames are taken as 32-bit words (left in the low half),
// which vectorises better than pairs of values; an AVX2 build is picked where the
// processor has it.
__attribute__((target_clones("avx2", "default"))) void ToMono(const uint32_t* stereo, int64_t frames, int16_t* mono) {
    for (int64_t i = 0; i < frames; ++i) {
        const int32_t left = static_cast<int32_t>(stereo[i] << 16) >> 16;
        const int32_t right = static_cast<int32_t>(stereo[i]) >> 16;
        mono[i] = static_cast<int16_t>(std::max(MeanRoundedToEven(left, right), -32767));
    }
}

void ToStereo(const int16_t* mono, int64_t frames, uint32_t* stereo) {
    for (int64_t i = 0; i < frames; ++i)
        stereo[i] = static_cast<uint16_t>(mono[i]) * 0x10001u;
}

} // namespace

TConvertChannels::TConvertChannels(const TDocumentState& document, const char* caption, bool toMono)
    : TOperation(document, caption), toMono_(toMono) {
    const TtqAudiodata data = document.GetData();
    WorkEnd = SampleCount(data);
    // Undo puts back the selection record copied here, has-selection flag and all.
    // Convert to mono records the whole document, both channels, as its range.
    if (toMono) {
        Selection.Start = 0;
        Selection.End = WorkEnd;
        Selection.Channel = kChannelBoth;
    }
}

void TConvertChannels::Execute(const TtqAudiodata& data) {
    ReserveUndoFiles();
    // The saved copy is made by the kernel before the store changes.
    SaveRangeToFile(data, UndoFileName, 0, WorkEnd);
    TStream& store = *data.Store;
    if (toMono_) {
        // A mono frame is half a stereo one: every block is written below the next one
        // read, so the store converts itself in place.
        WithRollback([&] { ConvertInto(store, store); }, [&] { CopyFileOver(store, UndoFileName, 0); });
    } else {
        // A stereo frame would overwrite frames not yet read: convert from the saved copy.
        Reapply(data);
    }
    // The document takes its new channel mode here; on undo and redo the history sets it.
    Done();
}

void TConvertChannels::Reapply(const TtqAudiodata& data) {
    THandleStream saved(UndoFileName, fmOpenRead | fmShareDenyNone);
    WithRollback([&] { ConvertInto(saved, *data.Store); }, [&] { ReplaceStore(*data.Store, saved); });
}

void TConvertChannels::Undo(const TtqAudiodata& data) {
    THandleStream saved(UndoFileName, fmOpenRead | fmShareDenyNone);
    WithRollback([&] { ReplaceStore(*data.Store, saved); }, [&] { ConvertInto(saved, *data.Store); });
}

void TConvertChannels::ConvertInto(TStream& source, TStream& store) {
    const int64_t inBytes = toMono_ ? 4 : 2;
    const int64_t outBytes = toMono_ ? 2 : 4;
    TBlockProgress progress(Progress, WorkEnd / kConvertBlockFrames);
    std::vector<uint32_t> stereo(static_cast<size_t>(kConvertChunkFrames));
    std::vector<int16_t> mono(static_cast<size_t>(kConvertChunkFrames));
    void* in = toMono_ ? static_cast<void*>(stereo.data()) : static_cast<void*>(mono.data());
    const void* out = toMono_ ? static_cast<const void*>(mono.data()) : static_cast<const void*>(stereo.data());
    for (int64_t frame = 0; frame < WorkEnd; frame += kConvertChunkFrames) {
        const int64_t n = std::min(kConvertChunkFrames, WorkEnd - frame);
        progress.Steps((n + kConvertBlockFrames - 1) / kConvertBlockFrames);
        source.Seek(frame * inBytes, TSeekOrigin::Begin);
        source.ReadBuffer(in, n * inBytes);
        if (toMono_)
            ToMono(stereo.data(), n, mono.data());
        else
            ToStereo(mono.data(), n, stereo.data());
        store.Seek(frame * outBytes, TSeekOrigin::Begin);
        store.Write(out, n * outBytes);
    }
    store.SetSize(WorkEnd * outBytes);
}

void TConvertChannels::Save(TStepRecord& record) const {
    TOperation::Save(record);
    record.SetInt("WorkEnd", WorkEnd);
}

void TConvertChannels::Load(const TStepRecord& record) {
    TOperation::Load(record);
    WorkEnd = record.Int("WorkEnd");
}

} // namespace tq
