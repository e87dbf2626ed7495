/*
 * Provides the shared machinery of editing steps: naming and reserving undo files, block progress,
 * walking or zeroing frame ranges of the store chunk by chunk with an optional saved copy,
 * inserting, deleting and replacing bytes, and rolling a failed change back. A step reserves its
 * undo files before its first run writes them, then passes the undo stream to WalkBlocks or
 * ZeroBlocks so the saved bytes come from the same pass as the change. The insert helpers open a
 * gap first and take it out again through WithRollback when filling fails. Save and Load carry the
 * undo base, undo file name and owned files through a step record.
 */
#include "engine/edit/Operation.h"

#include "engine/document/TqStreams.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace tq {

// Joined as text, so base "doc" with suffix "L" gives "docL.wfc", and no suffix gives "doc.wfc".
std::filesystem::path UndoFile(const std::filesystem::path& base, const std::string& suffix) {
    return base.string() + suffix + ".wfc";
}

// Errors from remove go into a local code and are dropped, so the destructor never throws and a
// file already gone is skipped.
TOwnedFiles::~TOwnedFiles() {
    for (const auto& file : files_) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
}

TBlockProgress::TBlockProgress(TProgressSink& sink, int64_t blockCount, int64_t threshold)
    : sink_(sink), blockCount_(blockCount), used_(blockCount > threshold) {
    if (used_) {
        // A hundredth of the walk, rounded to the nearest block and at least 1: 1024 blocks give
        // 10, 1500 give 15.
        step_ = std::max<int64_t>(1, static_cast<int64_t>(std::nearbyint(blockCount / 100.0)));
        sink_.Step(0, blockCount_);
    }
}

void TBlockProgress::Step() {
    if (!used_)
        return;
    ++stepCount_;
    // Reports every step_-th block, and only while the next position stays within blockCount_:
    // with 1024 blocks and step 10 the last report is at 1020, never past the maximum.
    if (stepCount_ % step_ == 0 && position_ + step_ <= blockCount_) {
        position_ += step_;
        sink_.Step(position_, blockCount_);
        sink_.ProcessMessages();
    }
}

void TBlockProgress::Steps(int64_t count) {
    for (int64_t i = 0; i < count; ++i)
        Step();
}

void WalkBlocks(TStream& store, int frameBytes, int64_t start, int64_t end, TBlockProgress& progress,
                const TBlockChange& change, TStream* saved) {
    const int64_t blockBytes = kBlockFrames * frameBytes;
    const int64_t chunkBytes = blockBytes * kChunkBlocks;
    const int64_t startByte = start * frameBytes;
    const int64_t endByte = end * frameBytes;
    // Allocated once at full chunk size and reused; the last, shorter chunk uses only its front.
    std::vector<uint8_t> buffer(static_cast<size_t>(chunkBytes));
    for (int64_t offset = startByte; offset < endByte; offset += chunkBytes) {
        const int64_t bytes = std::min(chunkBytes, endByte - offset);
        // Blocks in this chunk, rounded up; the final chunk steps one fewer. With 4-byte frames a
        // block is 4096 bytes, so a 100-frame range is one block and steps zero times.
        const int64_t blocks = (bytes + blockBytes - 1) / blockBytes;
        progress.Steps(offset + bytes == endByte ? blocks - 1 : blocks);
        store.Seek(offset, TSeekOrigin::Begin);
        store.ReadBuffer(buffer.data(), bytes);
        // The saved copy goes out before change runs, at an offset relative to start, so if the
        // change or the write-back fails the saved stream already holds this chunk's original
        // bytes.
        if (saved) {
            saved->Seek(offset - startByte, TSeekOrigin::Begin);
            saved->Write(buffer.data(), bytes);
        }
        change(buffer.data(), bytes / frameBytes);
        // Seeks again because the read moved the position.
        store.Seek(offset, TSeekOrigin::Begin);
        store.Write(buffer.data(), bytes);
    }
}

void ZeroBlocks(THandleStream& store, int frameBytes, int64_t start, int64_t end, TBlockProgress& progress,
                TStream* saved) {
    // Larger than the walk's chunks: each zeroing in place is a file-system transaction.
    constexpr int64_t kZeroChunkBlocks = 1024;
    const int64_t blockBytes = kBlockFrames * frameBytes;
    const int64_t chunkBytes = blockBytes * kZeroChunkBlocks;
    const int64_t startByte = start * frameBytes;
    const int64_t endByte = end * frameBytes;
    for (int64_t offset = startByte; offset < endByte; offset += chunkBytes) {
        const int64_t bytes = std::min(chunkBytes, endByte - offset);
        const int64_t blocks = (bytes + blockBytes - 1) / blockBytes;
        progress.Steps(offset + bytes == endByte ? blocks - 1 : blocks);
        if (saved) {
            saved->Seek(offset - startByte, TSeekOrigin::Begin);
            // The original bytes are copied from the store into saved before the zeros overwrite
            // them.
            saved->CopyRangeFrom(store, offset, bytes);
        }
        store.Seek(offset, TSeekOrigin::Begin);
        store.WriteZeros(bytes);
    }
}

void CopyFileOver(TStream& store, const std::filesystem::path& file, int64_t byteOffset) {
    THandleStream source(file, fmOpenRead | fmShareDenyNone);
    store.Seek(byteOffset, TSeekOrigin::Begin);
    // The whole file, from its start, lands at byteOffset onwards.
    store.CopyRangeFrom(source, 0, source.Size());
}

void InsertFilled(TStream& store, int64_t byteOffset, int64_t count, const std::function<void()>& fill) {
    // The gap is opened outside the rollback: if opening it fails there is nothing to take out.
    InsertGap(store, byteOffset, count);
    WithRollback(fill, [&] { DeleteBytes(store, count, byteOffset); });
}

void InsertFromStream(TStream& store, TStream& source, int64_t count, int64_t byteOffset) {
    InsertFilled(store, byteOffset, count, [&] {
        if (count <= 0)
            return;
        // Rewound so the count bytes always come from the source's start, whatever its position
        // was.
        source.SetPosition(0);
        store.Seek(byteOffset, TSeekOrigin::Begin);
        store.CopyFrom(source, count);
    });
}

void InsertFile(TStream& store, const std::filesystem::path& file, int64_t byteOffset) {
    THandleStream source(file, fmOpenRead | fmShareDenyNone);
    InsertFromStream(store, source, source.Size(), byteOffset);
}

void DeleteSavedBytes(TStream& store, int64_t count, int64_t byteOffset, const std::filesystem::path& savedFile) {
    THandleStream saved(savedFile, fmOpenRead | fmShareDenyNone);
    DeleteBytes(store, count, byteOffset, RemovedBytesIn(saved));
}

void ReplaceStore(TStream& store, TStream& source) {
    // Written over the old bytes and then cut to length: the same end as emptying the
    // store first, without handing its disk blocks back and taking new ones.
    store.SetPosition(0);
    if (source.Size() > 0)
        store.CopyFrom(source, 0);
    // Cutting after the copy drops the old tail when the source is shorter than the store.
    store.SetSize(source.Size());
}

void WithRollback(const std::function<void()>& change, const std::function<void()>& restore) {
    // Only std::exception is caught; anything else passes without restore.
    try {
        change();
    } catch (const std::exception& error) {
        try {
            restore();
        } catch (const std::exception& restoreError) {
            throw TStoreNotRestored(error, restoreError);
        }
        // Rethrows the original error unchanged once restore has succeeded.
        throw;
    }
}

TOperation::TOperation(const TDocumentState& document, const char* caption)
    : UndoBase(document.UndoBase()), UndoFileName(UndoFile(UndoBase)), Progress(document.Progress()) {
    Caption = caption;
    CursorPos = document.Cursor();
    Selection = document.Selection();
}

namespace {

void RemoveFiles(const std::vector<std::filesystem::path>& files) {
    for (const auto& file : files) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
}

// Creates every file or none: false when one of them exists already.
bool CreateAllOrNone(const std::vector<std::filesystem::path>& files) {
    // Holds only files this call created, so on a clash the existing file is left alone and only
    // these are removed.
    std::vector<std::filesystem::path> made;
    try {
        for (const auto& file : files) {
            if (!CreateNewFile(file)) {
                RemoveFiles(made);
                return false;
            }
            made.push_back(file);
        }
    } catch (...) {
        RemoveFiles(made);
        throw;
    }
    return true;
}

} // namespace

void TOperation::ReserveUndoFiles(std::initializer_list<const char*> suffixes) {
    // Kept so each retry appends to the original base, giving "doc-2", "doc-3", never "doc-2-3".
    const std::string preferred = UndoBase.string();
    auto filesOf = [&] {
        std::vector<std::filesystem::path> files;
        for (const char* suffix : suffixes)
            files.push_back(UndoFile(UndoBase, suffix));
        return files;
    };
    // The base is tried first, then "-2" upward, until every suffix's file can be created under
    // one base. With suffixes "L" and "R" and "docL.wfc" present, "doc-2L.wfc" and "doc-2R.wfc"
    // are taken.
    for (int n = 2; !CreateAllOrNone(filesOf()); ++n)
        UndoBase = preferred + "-" + std::to_string(n);
    // Recomputed from the final base and owned by the step, deleted with it unless KeepFiles
    // releases them.
    for (const auto& file : filesOf())
        Files.Add(file);
    // Follows the new base with no suffix, even when the suffixes leave out "".
    UndoFileName = UndoFile(UndoBase);
}

void TOperation::Save(TStepRecord& record) const {
    TStep::Save(record);
    record.SetPath("UndoBase", UndoBase);
    record.SetPath("UndoFileName", UndoFileName);
    record.SetPaths("Files", Files.List());
}

void TOperation::Load(const TStepRecord& record) {
    TStep::Load(record);
    UndoBase = record.Path("UndoBase");
    UndoFileName = record.Path("UndoFileName");
    // Appended, so the loaded files are owned again and deleted with the step.
    for (const auto& file : record.Paths("Files"))
        Files.Add(file);
}

} // namespace tq
