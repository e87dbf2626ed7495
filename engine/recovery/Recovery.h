#pragma once

#include "engine/document/DocumentState.h"
#include "engine/document/TtqFileStream.h"
#include "engine/recovery/Journal.h"
#include "engine/recovery/StepKinds.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tq {

// The journals in folder whose editor is gone, oldest first. A journal that cannot be
// read is logged and left alone.
std::vector<TJournalContent> FindRecoverable(const std::filesystem::path& folder);

// The files of a journal's document: its store, its undo files and the journal itself.
std::vector<std::filesystem::path> DocumentFiles(const TJournalContent& journal);
// Deletes them (a declined recovery).
void DiscardDocument(const TJournalContent& journal);

// The store of a journal reopened, with the record as the journal last described it.
struct TRecoveredStore {
    std::unique_ptr<TtqFileStream> Store;
    TtqAudiodata Data;
};
// Raises TError (I/O) when the store cannot be opened.
TRecoveredStore OpenRecoveredStore(const TJournalContent& journal);

// Fills the history of a document just attached to the recovered store from the journal
// and puts it on the journal's current row. A step that was running when the editor ended
// is undone from its undo file when that holds what it changed; otherwise the store stays
// as it is on disk and the history is dropped, as it is when a row cannot be read. Returns
// the warning to show, or "" when the document came back whole.
std::string RestoreHistory(const TJournalContent& journal, const TStepContext& context);

// Whether the file belongs to a document that has a journal in folder (a live editor's, or
// one waiting to be offered): clean-up leaves it.
bool BelongsToJournal(const std::filesystem::path& folder, const std::string& fileName);
// The program's clean-up of the temp folder: nothing while another editor runs on it, and
// never a file that belongs to a journal. Lock files of editors that are gone go too.
// Returns how many files were deleted.
int SweepTempFolder(const std::filesystem::path& folder, const std::string& self);

} // namespace tq
