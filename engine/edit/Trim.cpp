#include "engine/edit/Operations.h"

#include "engine/document/TqStreams.h"

namespace tq {

TTrim::TTrim(const TDocumentState& document)
    : TRerunOperation(document, "Trim"), LeftFileName(UndoFile(UndoBase, "L")), RightFileName(UndoFile(UndoBase, "R")) {
    Files.Add(LeftFileName);
    Files.Add(RightFileName);
}

void TTrim::Run(const TtqAudiodata& data, bool saveUndo) {
    const int f = FrameBytes(data);
    if (saveUndo) {
        SaveRangeToFile(data, LeftFileName, 0, Selection.Start);
        SaveRangeToFile(data, RightFileName, Selection.End, SampleCount(data));
    }
    DeleteBytes(*data.Store, data.Store->Size(), Selection.End * f);
    DeleteBytes(*data.Store, Selection.Start * f, 0);
    Done();
}

void TTrim::Undo(const TtqAudiodata& data) {
    // Two inserts: when the second fails the first is cut off again, so a failed undo
    // leaves the trimmed store and can be retried.
    const int64_t trimmedBytes = data.Store->Size();
    InsertFile(*data.Store, RightFileName, trimmedBytes);
    WithRollback([&] { InsertFile(*data.Store, LeftFileName, 0); }, [&] { data.Store->SetSize(trimmedBytes); });
    Done();
}

} // namespace tq
