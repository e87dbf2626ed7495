#pragma once

#include "engine/document/DocumentState.h"
#include "engine/document/Step.h"
#include "engine/document/Stream.h"
#include "engine/shell/ProgressSink.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tq {

inline constexpr int64_t kBlockFrames = 1024;
// Blocks moved per read and write: progress still counts single blocks, but one system
// call per 1024 frames would cost more than the copying itself.
inline constexpr int64_t kChunkBlocks = 64;
inline constexpr int64_t kChunkFrames = kBlockFrames * kChunkBlocks;

// (left + right) / 2 rounded to the nearest integer, halves to the even neighbour, in
// integers: floor division, then up by one when the half lands on an odd floor.
inline int32_t MeanRoundedToEven(int32_t left, int32_t right) {
    const int32_t sum = left + right;
    const int32_t floor = sum >> 1;
    return floor + ((sum & 1) & (floor & 1));
}

// "<base><suffix>.wfc": the undo files of a step share the document's undo base.
std::filesystem::path UndoFile(const std::filesystem::path& base, const std::string& suffix = "");

// Files a step owns: deleted when the step is destroyed; a missing file is no error.
class TOwnedFiles {
public:
    TOwnedFiles() = default;
    ~TOwnedFiles();
    TOwnedFiles(const TOwnedFiles&) = delete;
    TOwnedFiles& operator=(const TOwnedFiles&) = delete;
    void Add(const std::filesystem::path& file) { files_.push_back(file); }
    const std::vector<std::filesystem::path>& List() const { return files_; }
    // Hands the files over: they are no longer deleted.
    std::vector<std::filesystem::path> Release() { return std::exchange(files_, {}); }

private:
    std::vector<std::filesystem::path> files_;
};

// The progress of a walk in blocks: above threshold blocks the sink sees a hundredth of
// the walk at a time and lets messages run; shorter walks never repaint midway.
class TBlockProgress {
public:
    TBlockProgress(TProgressSink& sink, int64_t blockCount, int64_t threshold = 1023);
    void Step();
    void Steps(int64_t count);
    bool Used() const { return used_; }
    int64_t Maximum() const { return blockCount_; }
    int64_t StepSize() const { return step_; }

private:
    TProgressSink& sink_;
    int64_t blockCount_;
    bool used_;
    int64_t step_ = 1;
    int64_t position_ = 0;
    int64_t stepCount_ = 0;
};

// Changes the frames [start, end) of the store a chunk of blocks at a time: each chunk is
// read, written to saved (when given, at its offset from start), changed by change and
// written back. Progress steps once for every block but the last. Every read and write
// seeks to its absolute offset first: messages run between chunks, and a repaint moves
// the position of the shared store stream. Should the walk fail, saved holds every byte
// it changed.
using TBlockChange = std::function<void(uint8_t* bytes, int64_t frames)>;
void WalkBlocks(TStream& store, int frameBytes, int64_t start, int64_t end, TBlockProgress& progress,
                const TBlockChange& change, TStream* saved = nullptr);

// Writes zeros over the frames [start, end) as WalkBlocks would with a change that zeroes
// every byte, without reading them (whole file-system blocks zeroed in place where the
// file system can): each chunk goes to saved (when given) by kernel copy first.
void ZeroBlocks(THandleStream& store, int frameBytes, int64_t start, int64_t end, TBlockProgress& progress,
                TStream* saved = nullptr);

// Writes the whole file over the store from byteOffset.
void CopyFileOver(TStream& store, const std::filesystem::path& file, int64_t byteOffset);
// Opens a gap of count bytes at byteOffset and runs fill to write it. When fill raises,
// the gap is taken out again: the store is as before and no stale bytes stay inserted.
void InsertFilled(TStream& store, int64_t byteOffset, int64_t count, const std::function<void()>& fill);
// Inserts count bytes of source (from its start) at byteOffset of the store.
void InsertFromStream(TStream& store, TStream& source, int64_t count, int64_t byteOffset);
void InsertFile(TStream& store, const std::filesystem::path& file, int64_t byteOffset);
// Removes count bytes at byteOffset that savedFile holds from its start (the step's undo
// data): a removal that fails halfway puts the overwritten bytes back from it.
void DeleteSavedBytes(TStream& store, int64_t count, int64_t byteOffset, const std::filesystem::path& savedFile);
// Writes the whole source over the store and cuts the store to its length.
void ReplaceStore(TStream& store, TStream& source);
// Runs change; when it raises, runs restore and raises the first error again, or
// TStoreNotRestored with both texts when restore failed too.
void WithRollback(const std::function<void()>& change, const std::function<void()>& restore);

// The common part of every editing operation: caption, cursor, selection and the undo
// file named from the document at creation, before the step has its history row.
class TOperation : public TStep {
public:
    std::vector<std::filesystem::path> KeepFiles() override { return Files.Release(); }
    void Save(TStepRecord& record) const override;
    void Load(const TStepRecord& record) override;

protected:
    TOperation(const TDocumentState& document, const char* caption);

    // Takes the step's undo files "<UndoBase><suffix>.wfc" before its first run writes
    // them, by creating them empty. While any of them exists (the files of an undone step
    // that stays until this one has succeeded, or another program's) the base takes "-2",
    // "-3"... UndoBase and UndoFileName then name the files taken; the step owns them.
    void ReserveUndoFiles(std::initializer_list<const char*> suffixes = {""});

    std::filesystem::path UndoBase;
    std::filesystem::path UndoFileName;
    TProgressSink& Progress;
    TOwnedFiles Files;
};

// An operation whose redo is its first run without saving the undo data again.
class TRerunOperation : public TOperation {
public:
    void Execute(const TtqAudiodata& data) final { Run(data, true); }
    void Redo(const TtqAudiodata& data) final { Run(data, false); }
    // saveUndo is true on the first run only; later runs reuse the saved files.
    virtual void Run(const TtqAudiodata& data, bool saveUndo) = 0;

protected:
    using TOperation::TOperation;
};

} // namespace tq
