#include "engine/edit/Operations.h"

#include "engine/document/TqStreams.h"
#include "engine/document/TtqFileStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tq {
namespace {

constexpr int64_t kConvertBlockFrames = 2048;

int16_t MonoOf(uint32_t frame) {
    return ClipSample(MeanRoundedToEven(LeftOf(frame), RightOf(frame)));
}

} // namespace

TConvertChannels::TConvertChannels(const TDocumentState& document, const char* caption, bool toMono)
    : TOperation(document, caption), ConvertedFileName(UndoFile(UndoBase, "R")), toMono_(toMono) {
    Files.Add(ConvertedFileName);
    const TtqAudiodata data = document.GetData();
    WorkEnd = SampleCount(data);
    Selection = TSelRegion{.Exists = true, .Complete = true, .Start = 0, .End = WorkEnd};
    Selection.Channel = kChannelBoth;
}

void TConvertChannels::Execute(const TtqAudiodata& data) {
    TBlockProgress progress(Progress, (WorkEnd - WorkStart) / kConvertBlockFrames);
    WriteConverted(data, progress);
    Reapply(data);
    // The document takes its new channel mode here; on undo and redo the history sets it.
    Done();
}

void TConvertChannels::WriteConverted(const TtqAudiodata& data, TBlockProgress& progress) {
    const int inBytes = toMono_ ? 4 : 2;
    const int outBytes = toMono_ ? 2 : 4;
    // One read of the store feeds both files: the copy before and the converted document.
    THandleStream saved(UndoFileName, fmCreate);
    THandleStream converted(ConvertedFileName, fmCreate);
    const int64_t chunkFrames = kConvertBlockFrames * kChunkBlocks;
    std::vector<uint8_t> in(static_cast<size_t>(chunkFrames * inBytes));
    std::vector<uint8_t> out(static_cast<size_t>(chunkFrames * outBytes));
    for (int64_t frame = WorkStart; frame < WorkEnd; frame += chunkFrames) {
        const int64_t n = std::min(chunkFrames, WorkEnd - frame);
        progress.Steps((n + kConvertBlockFrames - 1) / kConvertBlockFrames);
        data.Store->Seek(frame * inBytes, TSeekOrigin::Begin);
        data.Store->ReadBuffer(in.data(), n * inBytes);
        saved.Seek((frame - WorkStart) * inBytes, TSeekOrigin::Begin);
        saved.Write(in.data(), n * inBytes);
        for (int64_t i = 0; i < n; ++i) {
            if (toMono_) {
                uint32_t stereo;
                std::memcpy(&stereo, in.data() + i * 4, 4);
                const int16_t value = MonoOf(stereo);
                std::memcpy(out.data() + i * 2, &value, 2);
            } else {
                int16_t value;
                std::memcpy(&value, in.data() + i * 2, 2);
                const uint32_t stereo = MakeFrame(value, value);
                std::memcpy(out.data() + i * 4, &stereo, 4);
            }
        }
        converted.Seek((frame - WorkStart) * outBytes, TSeekOrigin::Begin);
        converted.Write(out.data(), n * outBytes);
    }
}

void TConvertChannels::Reapply(const TtqAudiodata& data) { ReplaceStore(*data.Store, ConvertedFileName, UndoFileName); }

void TConvertChannels::Undo(const TtqAudiodata& data) { ReplaceStore(*data.Store, UndoFileName, ConvertedFileName); }

} // namespace tq
