#include "engine/edit/Operations.h"

#include "engine/document/TqStreams.h"

#include <algorithm>

namespace tq {

TTrim::TTrim(const TDocumentState& document) : TRerunOperation(document, "Trim") {}

void TTrim::Run(const TtqAudiodata& data, bool saveUndo) {
    const int f = FrameBytes(data);
    if (saveUndo) {
        ReserveUndoFiles({"L", "R"});
        SaveRangeToFile(data, LeftFileName(), 0, Selection.Start);
        SaveRangeToFile(data, RightFileName(), Selection.End, SampleCount(data));
    }
    // The kept range moves to the front and the store is cut behind it: the same end as
    // cutting first, but a failure halfway can put everything back from the left file
    // without growing the store again.
    THandleStream left(LeftFileName(), fmOpenRead | fmShareDenyNone);
    const int64_t kept = std::max<int64_t>(0, std::min(Selection.End, SampleCount(data)) - Selection.Start);
    MoveDownAndCut(*data.Store, Selection.Start * f, 0, kept * f, RemovedBytesIn(left));
    Done();
}

void TTrim::Undo(const TtqAudiodata& data) {
    // Two inserts: when the second fails the first is cut off again, so a failed undo
    // leaves the trimmed store and can be retried.
    const int64_t trimmedBytes = data.Store->Size();
    InsertFile(*data.Store, RightFileName(), trimmedBytes);
    WithRollback([&] { InsertFile(*data.Store, LeftFileName(), 0); }, [&] { data.Store->SetSize(trimmedBytes); });
    Done();
}

} // namespace tq
