#include "engine/edit/Operations.h"

#include "engine/document/TqStreams.h"

namespace tq {

TTrim::TTrim(const TDocumentState& document)
    : TOperation(document, "Trim"), LeftFileName(UndoFile(UndoBase, "L")), RightFileName(UndoFile(UndoBase, "R")) {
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
    InsertFile(*data.Store, LeftFileName, 0);
    InsertFile(*data.Store, RightFileName, data.Store->Size());
    Done();
}

} // namespace tq
