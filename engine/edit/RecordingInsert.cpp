#include "engine/edit/Operations.h"

#include "engine/document/TqStreams.h"

namespace tq {

TRecordingInsert::TRecordingInsert(const TDocumentState& document, const std::filesystem::path& takeFile)
    : TOperation(document, "Recording Insert"),
      take_(std::make_unique<THandleStream>(takeFile, fmOpenRead | fmShareDenyNone)) {
    UndoFileName = takeFile;
}

void TRecordingInsert::Execute(const TtqAudiodata& data) {
    const int f = FrameBytes(data);
    // Whole frames only: half a frame would shift every later frame by one channel.
    InsertedBytes = take_->Size() - take_->Size() % f;
    TBlockProgress progress(Progress, InsertedBytes / f / kBlockFrames);
    InsertFromStream(*data.Store, *take_, InsertedBytes, CursorPos * f);
    // Owned, and deleted with the step, only once it is in the document: a failed insert
    // must not lose the recording.
    if (!ownsTake_) {
        Files.Add(UndoFileName);
        ownsTake_ = true;
    }
    Done();
}

void TRecordingInsert::Undo(const TtqAudiodata& data) {
    DeleteBytes(*data.Store, InsertedBytes, CursorPos * FrameBytes(data));
    Done();
}

} // namespace tq
