/*
 * Edit commands that gate, build and record history steps. Run refuses while the document is busy
 * or has no store, makes the step from the document and any extra arguments, points its OnDone at
 * the given document member, and hands it to RecordStep. Copy bypasses the history and writes the
 * clipboard directly; a drop copies from the source and then pastes into the target.
 */
#include "engine/edit/EditCommands.h"

#include "engine/edit/Operations.h"

#include <memory>

namespace tq {
namespace {

using TAfterChange = void (TDocumentState::*)();

template <typename TOp, typename... TArgs>
bool Run(TDocumentState& document, TAfterChange afterChange, TArgs&&... args) {
    if (document.Busy() || !document.GetData().Store)
        return false;
    auto step = std::make_unique<TOp>(document, std::forward<TArgs>(args)...);
    // The lambda holds a reference to the document, so the document must outlive every OnDone call
    // of the step.
    step->OnDone = [&document, afterChange] { (document.*afterChange)(); };
    return document.RecordStep(std::move(step));
}

// Commands on the selection also ask the view through CheckViewForRange; false refuses before any
// step is made.
bool RangeCommandAllowed(TDocumentState& document) { return !document.Busy() && document.CheckViewForRange(); }

} // namespace

bool DeleteCommand(TDocumentState& document) {
    return RangeCommandAllowed(document) && Run<TDeletePart>(document, &TDocumentState::AfterDelete);
}

bool TrimCommand(TDocumentState& document) {
    return RangeCommandAllowed(document) && Run<TTrim>(document, &TDocumentState::AfterTrim);
}

bool CutCommand(TDocumentState& document, TCopy2cb& clipboard) {
    // Cut leaves the document as a delete does, so it shares the delete's after-change routine.
    return RangeCommandAllowed(document) && Run<TCut>(document, &TDocumentState::AfterDelete, clipboard);
}

bool TrimToStartCommand(TDocumentState& document) {
    return Run<TTrimToStart>(document, &TDocumentState::AfterTrimToStart);
}

bool TrimToEndCommand(TDocumentState& document) { return Run<TTrimToEnd>(document, &TDocumentState::AfterTrimToEnd); }

bool MuteCommand(TDocumentState& document) { return Run<TMute>(document, &TDocumentState::AfterMute); }

bool InsertSilenceCommand(TDocumentState& document, float seconds) {
    return Run<TInsSilence>(document, &TDocumentState::AfterInsert, seconds);
}

bool PasteInsertCommand(TDocumentState& document, TCopy2cb& clipboard) {
    // Each paste refuses on an empty clipboard before any step is made.
    return clipboard.HasData() && Run<TPasteInsert>(document, &TDocumentState::AfterInsert, clipboard);
}

bool PasteMixCommand(TDocumentState& document, TCopy2cb& clipboard) {
    return clipboard.HasData() && Run<TPasteMix>(document, &TDocumentState::AfterInsert, clipboard);
}

bool PasteOverwriteCommand(TDocumentState& document, TCopy2cb& clipboard) {
    return clipboard.HasData() && Run<TPasteOverwrite>(document, &TDocumentState::AfterInsert, clipboard);
}

bool RecordingInsertCommand(TDocumentState& document, const std::filesystem::path& takeFile) {
    return Run<TRecordingInsert>(document, &TDocumentState::AfterInsert, takeFile);
}

bool InsertPCMfileCommand(TDocumentState& document, const std::filesystem::path& waveFile) {
    return Run<TInsertPCMfile>(document, &TDocumentState::AfterInsert, waveFile);
}

bool ConvertMonoCommand(TDocumentState& document) {
    // Each conversion runs only from the other channel mode: to mono only from stereo, to stereo
    // only from mono.
    return document.IsStereo() && Run<TConvertMono>(document, &TDocumentState::AfterConvertMono);
}

bool ConvertStereoCommand(TDocumentState& document) {
    return !document.IsStereo() && Run<TConvertStereo>(document, &TDocumentState::AfterConvertStereo);
}

bool CopyCommand(TDocumentState& document, TCopy2cb& clipboard) {
    if (document.Busy() || !document.GetData().Store)
        return false;
    try {
        clipboard.Execute(document.Selection(), document.GetData(), document.Cursor());
    } catch (const std::exception& error) {
        document.Refuse(std::string("Copy: ") + error.what());
        return false;
    }
    return true;
}

bool DropSelection(TDocumentState& source, TDocumentState& target, int dropX, TCopy2cb& clipboard) {
    const TDragMode mode = source.DragMode();
    // A drop on its own document, or with no drag mode, does nothing. Otherwise the selection is
    // copied first, so it stays on the clipboard after the paste.
    if (&source == &target || mode == TDragMode::None || !CopyCommand(source, clipboard))
        return false;
    // The paste goes at the sample under the drop column.
    target.SetCursor(target.XToSample(dropX));
    switch (mode) {
    case TDragMode::Insert:
        return PasteInsertCommand(target, clipboard);
    case TDragMode::Mix:
        return PasteMixCommand(target, clipboard);
    case TDragMode::Overwrite:
        return PasteOverwriteCommand(target, clipboard);
    case TDragMode::None:
        break;
    }
    return false;
}

} // namespace tq
