#pragma once

#include "engine/document/StepRecord.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tq {

// What a journal says of its document apart from the history.
struct TJournalHeader {
    std::string Owner; // the lock file of the editor that writes it
    std::string Store; // the store's file name in the temp folder
    std::string Source;
    std::string Caption;
    int CodecType = 0;
    std::string FormatName;
    int32_t BitsPerSample = 16;
    bool operator==(const TJournalHeader&) const = default;
};

// The document's state after the last finished step, undo or redo.
struct TJournalPosition {
    int Row = 0;
    uint8_t ChannelMode = 0;
    int32_t SampleRate = 44100;
    bool operator==(const TJournalPosition&) const = default;
};

// A journal as read: the rows 1.. of the history (row 0, "Original", has no record), the
// position, and the step that had started and not finished when the journal ended.
struct TJournalContent {
    std::filesystem::path File;
    TJournalHeader Header;
    std::vector<TStepRecord> Rows;
    TJournalPosition Position;
    std::optional<TStepRecord> Running;
    int RunningRow = 0;
};

// The journal of the store "<stem>.wfc" is "<stem>.tqj" beside it.
std::filesystem::path JournalFileOf(const std::filesystem::path& storeFile);
bool IsJournalFileName(const std::string& fileName);

// The text of the journal's parts. The journal is a versioned text file of blocks: the
// header, then "row N" (the step now at row N; later rows are gone), "running N" (a step
// about to run at row N) and "current N MODE RATE" lines, in the order they happened.
// A block ends with a line "."; an unfinished block at the end is ignored.
std::string HeaderText(const TJournalHeader& header);
std::string RowText(int row, const TStepRecord& record);
std::string RunningText(int row, const TStepRecord& record);
std::string PositionText(const TJournalPosition& position);

// Reads a journal; raises TError (Malformed) on a file that is not one, or of a later
// version, and TError (I/O) when it cannot be read.
TJournalContent ReadJournal(const std::filesystem::path& file);

// Writes text as the whole file: a temp file beside it renamed over it, so a reader sees
// the old journal or the new one, never half of one.
void ReplaceFile(const std::filesystem::path& file, const std::string& text);

} // namespace tq
