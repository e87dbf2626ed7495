#pragma once

#include "engine/document/DocumentState.h"
#include "engine/edit/Copy2cb.h"

#include <filesystem>

namespace tq {

// The document's edit commands. Each refuses while the document is busy, checks its
// precondition, makes the step from the document, sets its after-change routine and
// runs it as a history step. Each returns whether the step was recorded.
bool DeleteCommand(TDocumentState& document);
bool TrimCommand(TDocumentState& document);
bool TrimToStartCommand(TDocumentState& document);
bool TrimToEndCommand(TDocumentState& document);
bool MuteCommand(TDocumentState& document);
bool InsertSilenceCommand(TDocumentState& document, float seconds);
bool CutCommand(TDocumentState& document, TCopy2cb& clipboard);
bool PasteInsertCommand(TDocumentState& document, TCopy2cb& clipboard);
bool PasteMixCommand(TDocumentState& document, TCopy2cb& clipboard);
bool PasteOverwriteCommand(TDocumentState& document, TCopy2cb& clipboard);
// The recorder's take: raw samples in the document's layout; the step owns the file.
bool RecordingInsertCommand(TDocumentState& document, const std::filesystem::path& takeFile);
// The speech: a wave file of any rate and channel count.
bool InsertPCMfileCommand(TDocumentState& document, const std::filesystem::path& waveFile);
bool ConvertMonoCommand(TDocumentState& document);
bool ConvertStereoCommand(TDocumentState& document);

// Copy is no history step.
bool CopyCommand(TDocumentState& document, TCopy2cb& clipboard);
// A selection dragged from source and dropped on target at pane column dropX: copied to
// the clipboard and pasted at the drop point by the source's drag mode.
bool DropSelection(TDocumentState& source, TDocumentState& target, int dropX, TCopy2cb& clipboard);

} // namespace tq
