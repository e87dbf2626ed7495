/*
 * Pastes the clipboard by inserting it at the cursor. The first run reserves the undo file and
 * fills it with the clip converted to the document's layout; every run inserts that file, and Undo
 * removes the same bytes with the file as backup.
 */
#include "engine/edit/Operations.h"

namespace tq {

TPasteInsert::TPasteInsert(const TDocumentState& document, TCopy2cb& clipboard)
    : TPasteOperation(document, "Paste Insert", clipboard) {}

void TPasteInsert::Run(const TtqAudiodata& data, bool saveUndo) {
    const int f = FrameBytes(data);
    if (saveUndo) {
        ReserveUndoFiles();
        TakeDescriptor();
        const auto clip = OpenClip(cb_.FileName);
        THandleStream converted(UndoFileName, fmOpenReadWrite);
        // A 4-byte frame marks a stereo document; the conversion starts at offset 0 of the undo
        // file.
        WriteClip(converted, f == 4, *clip, 0, false);
    }
    THandleStream converted(UndoFileName, fmOpenRead | fmShareDenyNone);
    // Undo removes exactly this many bytes, and Save keeps it.
    InsertedBytes = converted.Size();
    InsertFromStream(*data.Store, converted, InsertedBytes, CursorPos * f);
    Done();
}

void TPasteInsert::Undo(const TtqAudiodata& data) {
    DeleteSavedBytes(*data.Store, InsertedBytes, CursorPos * FrameBytes(data), UndoFileName);
    Done();
}

void TPasteInsert::Save(TStepRecord& record) const {
    TPasteOperation::Save(record);
    record.SetInt("InsertedBytes", InsertedBytes);
}

void TPasteInsert::Load(const TStepRecord& record) {
    TPasteOperation::Load(record);
    InsertedBytes = record.Int("InsertedBytes");
}

} // namespace tq
