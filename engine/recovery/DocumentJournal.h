#pragma once

#include "engine/document/DocumentState.h"
#include "engine/recovery/Journal.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace tq {

// Keeps the journal of one document in step with its history: a step about to run, each
// finished step, undo and redo are appended to the file as they happen; a history that
// lost rows (a save, a new store) and a file grown well past its content are written
// anew. The journal is removed with this object. A journal that cannot be written is
// logged and never stops an edit.
class TDocumentJournal final : public THistoryObserver {
public:
    // header is asked at every full write: caption, source and format may change.
    TDocumentJournal(TDocumentState& document, std::filesystem::path file, std::function<TJournalHeader()> header);
    ~TDocumentJournal() override;
    TDocumentJournal(const TDocumentJournal&) = delete;
    TDocumentJournal& operator=(const TDocumentJournal&) = delete;

    void StepStarting(const TStep& step, int row) override;
    void HistoryChanged() override;
    // Writes the whole journal again (after a save, a new caption or source).
    void Rewrite();
    const std::filesystem::path& File() const { return file_; }

private:
    void Append(const std::string& text);
    TJournalPosition Position() const;
    const std::string& RecordText(int row);

    TDocumentState& document_;
    std::filesystem::path file_;
    std::function<TJournalHeader()> header_;
    int fd_ = -1;
    // The step of each row as the file has it and the text of its block (index 0 unused):
    // a finished step no longer changes, so a full write reuses the text.
    std::vector<const TStep*> written_;
    std::vector<std::string> texts_;
    TJournalPosition position_;
    int64_t fullBytes_ = 0;
    int64_t appendedBytes_ = 0;
};

} // namespace tq
