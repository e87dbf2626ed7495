#include "engine/edit/Operations.h"

#include <cstring>
#include <memory>

namespace tq {

TMute::TMute(const TDocumentState& document) : TRerunOperation(document, "Mute") {}

void TMute::Run(const TtqAudiodata& data, bool saveUndo) {
    const int64_t start = Selection.Start;
    const int64_t end = Selection.End;
    const int f = FrameBytes(data);
    TBlockProgress progress(Progress, (end - start) / kBlockFrames);
    // The undo copy is written from the same read as the change, block before change.
    std::unique_ptr<THandleStream> undo;
    if (saveUndo) {
        ReserveUndoFiles();
        undo = std::make_unique<THandleStream>(UndoFileName, fmCreate);
    }
    // Mono or both channels: every value; otherwise only the selected channel's values.
    const bool whole = f == 2 || Selection.Channel == kChannelBoth;
    const size_t channel = Selection.Channel == kChannelRight ? 1 : 0;
    WithRollback(
        [&] {
            if (whole)
                return ZeroBlocks(*data.Store, f, start, end, progress, undo.get());
            WalkBlocks(
                *data.Store, f, start, end, progress,
                [&](uint8_t* bytes, int64_t frames) {
                    for (int64_t i = 0; i < frames; ++i)
                        std::memset(bytes + i * 4 + channel * 2, 0, 2);
                },
                undo.get());
        },
        [&] { CopyFileOver(*data.Store, UndoFileName, start * f); });
    Done();
}

void TMute::Undo(const TtqAudiodata& data) {
    CopyFileOver(*data.Store, UndoFileName, Selection.Start * FrameBytes(data));
    Done();
}

} // namespace tq
