#include "engine/edit/Operations.h"

namespace tq {

TRecordingInsert::TRecordingInsert(const TDocumentState& document, const std::filesystem::path& takeFile)
    : TOperation(document, "Recording Insert") {
    UndoFileName = takeFile;
}

void TRecordingInsert::Execute(const TtqAudiodata& data) {
    THandleStream take(UndoFileName, fmOpenRead | fmShareDenyNone);
    const int f = FrameBytes(data);
    // Whole frames only: half a frame would shift every later frame by one channel.
    InsertedBytes = take.Size() - take.Size() % f;
    TBlockProgress progress(Progress, InsertedBytes / f / kBlockFrames);
    InsertFromStream(*data.Store, take, InsertedBytes, CursorPos * f);
    // Owned, and deleted with the step, only once it is in the document: a failed insert
    // must not lose the recording.
    if (!ownsTake_) {
        Files.Add(UndoFileName);
        ownsTake_ = true;
    }
    Done();
}

void TRecordingInsert::Undo(const TtqAudiodata& data) {
    DeleteSavedBytes(*data.Store, InsertedBytes, CursorPos * FrameBytes(data), UndoFileName);
    Done();
}

void TRecordingInsert::Save(TStepRecord& record) const {
    TOperation::Save(record);
    record.SetInt("InsertedBytes", InsertedBytes);
    record.SetInt("OwnsTake", ownsTake_);
}

void TRecordingInsert::Load(const TStepRecord& record) {
    TOperation::Load(record);
    InsertedBytes = record.Int("InsertedBytes");
    ownsTake_ = record.Int("OwnsTake") != 0;
}

} // namespace tq
