#pragma once

#include "engine/document/Step.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace tq {

struct THistoryRow {
    std::chrono::system_clock::time_point Time;
    std::string Action; // "Original" or the step's class name
    std::unique_ptr<TStep> Object;
};

// The edit steps of one document since it was opened or saved. Row 0, "Original",
// stands for the document as opened and has no step.
class THistory {
public:
    THistory();

    // A new step drops the undone rows after the current one (their files go with
    // them) and becomes the current row.
    void AddStep(std::unique_ptr<TStep> step);
    // A step about to run for the first time becomes the current row in front of the
    // undone rows, which stay redoable until it has succeeded: then DropUndoneRows drops
    // them, while a failed step is taken out again with DeleteStep.
    void InsertStep(std::unique_ptr<TStep> step);
    void DropUndoneRows() { DropRowsAfter(current_); }
    // Frees every step; "Original" becomes current.
    void ClearHistory();
    // Starts over with a fresh "Original" row (a newly attached document).
    void Reset();
    // Frees the row's step and removes the row; a current row behind it moves up.
    void DeleteStep(int row);

    int HistoryRow() const { return current_; }
    int HistoryCount() const { return static_cast<int>(rows_.size()); }
    void SetHistoryRow(int row);
    TStep* StepAt(int row) const;
    const THistoryRow& Row(int row) const { return rows_.at(static_cast<size_t>(row)); }
    // "short date long time" of the row, as the history list shows it.
    std::string TimeText(int row) const;

    // Number in the undo-file names of the next step: the row it will take. Taking the
    // row count instead would let two live steps share a file after an undo. While undone
    // rows still hold that number's files, the step takes the next free name.
    int NextStepNumber() const { return current_ + 1; }

private:
    void DropRowsAfter(int row);

    std::vector<THistoryRow> rows_;
    int current_ = 0;
};

} // namespace tq
