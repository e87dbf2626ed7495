/*
 * Pastes the clipboard's clip into the document at the cursor, over the frames already there,
 * growing the store with silence when the clip runs past the document's end. Run keeps a copy of
 * the clipboard file and the frames the clip covers, so that Undo can cut the added silence and
 * copy those frames back. Overflow is kept with the step because Undo needs it to know how much to
 * cut.
 */
#include "engine/edit/Operations.h"

#include "engine/document/TqStreams.h"


namespace tq {

void TPasteOver::Run(const TtqAudiodata& data, bool saveUndo) {
    if (saveUndo) {
        ReserveUndoFiles({"", "_cb"});
        TakeDescriptor();
        // Redo runs with saveUndo false and reads the clip from this copy, not from the
        // clipboard's own file.
        std::filesystem::copy_file(cb_.FileName, ClipCopyFileName(), std::filesystem::copy_options::overwrite_existing);
    }
    const auto clip = OpenClip(ClipCopyFileName());
    const int f = FrameBytes(data);
    const int64_t docFrames = SampleCount(data);
    const int64_t oldSize = data.Store->Size();
    // Frames of the clip past the document's end: with the cursor at 90, a 20-frame clip and 100
    // frames, it is 10; it is zero or less when the clip fits.
    Overflow = CursorPos + ClipFrames() - docFrames;
    if (saveUndo)
        SaveRangeToFile(data, UndoFileName, CursorPos, Overflow > 0 ? docFrames : CursorPos + ClipFrames());
    WithRollback(
        [&] {
            if (Overflow > 0)
                AppendZeros(*data.Store, Overflow * f);
            WriteClip(*data.Store, f == 4, *clip, CursorPos * f, Mixes());
        },
        [&] {
            // Put back the old size first, then the saved frames over what the clip wrote.
            data.Store->SetSize(oldSize);
            CopyFileOver(*data.Store, UndoFileName, CursorPos * f);
        });
    Done();
}

void TPasteOver::Undo(const TtqAudiodata& data) {
    const int f = FrameBytes(data);
    if (Overflow > 0)
        DeleteBytes(*data.Store, Overflow * f, data.Store->Size() - Overflow * f);
    // Once the appended frames are gone, the saved frames restore what the clip overwrote.
    CopyFileOver(*data.Store, UndoFileName, CursorPos * f);
    Done();
}

void TPasteOver::Save(TStepRecord& record) const {
    TPasteOperation::Save(record);
    record.SetInt("Overflow", Overflow);
}

void TPasteOver::Load(const TStepRecord& record) {
    TPasteOperation::Load(record);
    Overflow = record.Int("Overflow");
}

} // namespace tq
