/*
 * Keeps a document's edit history as a vector of rows plus the index of the current row, with row
 * 0 the step-less original. AddStep is InsertStep followed by DropUndoneRows. The split lets a
 * first run that fails be taken out with DeleteStep while the undone rows after it survive. Every
 * row removal frees that row's step.
 */
#include "engine/document/History.h"

#include <ctime>
#include <stdexcept>

namespace tq {

THistory::THistory() { Reset(); }

void THistory::Reset() {
    // With -1 every row goes, so the fresh Original row lands at index 0.
    DropRowsAfter(-1);
    rows_.push_back({std::chrono::system_clock::now(), "Original", nullptr});
    current_ = 0;
}

void THistory::DropRowsAfter(int row) {
    // From the last down, as each step deletes its own undo files.
    while (HistoryCount() > row + 1)
        rows_.pop_back();
}

void THistory::AddStep(std::unique_ptr<TStep> step) {
    InsertStep(std::move(step));
    DropUndoneRows();
}

void THistory::InsertStep(std::unique_ptr<TStep> step) {
    const std::string action = step ? step->ClassName() : "";
    ++current_;
    // The row goes right after the current one: with current 2 of 5 rows it becomes row 3, and the
    // old rows 3 and 4 move to 4 and 5.
    rows_.insert(rows_.begin() + current_, {std::chrono::system_clock::now(), action, std::move(step)});
}

void THistory::ClearHistory() {
    DropRowsAfter(0);
    current_ = 0;
}

void THistory::DeleteStep(int row) {
    // Row 0 is never deleted.
    if (row <= 0 || row >= HistoryCount())
        return;
    rows_.erase(rows_.begin() + row);
    // Keeps current_ on the same row when an earlier row goes; deleting the current row itself
    // makes the row before it current.
    if (current_ >= row)
        --current_;
}

void THistory::SetHistoryRow(int row) {
    if (row < 0 || row >= HistoryCount())
        throw std::out_of_range("history row " + std::to_string(row));
    current_ = row;
}

TStep* THistory::StepAt(int row) const {
    if (row < 0 || row >= HistoryCount())
        return nullptr;
    return rows_[static_cast<size_t>(row)].Object.get();
}

std::string THistory::TimeText(int row) const {
    const std::time_t time = std::chrono::system_clock::to_time_t(Row(row).Time);
    std::tm local{};
    localtime_r(&time, &local);
    char text[64];
    std::strftime(text, sizeof text, "%x %X", &local);
    return text;
}

} // namespace tq
