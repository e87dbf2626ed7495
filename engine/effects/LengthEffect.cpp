/*
 * Reads the range block by block through the length-changing processor. Execute writes the
 * original range and the result to two files and then runs Redo, which swaps the range for the
 * result; Undo swaps the result for the original. The preview reads the same path, queuing the
 * processor's output into fixed-size blocks. newLength_ and the saved view go into the step
 * record.
 */
#include "engine/effects/LengthEffect.h"

#include "engine/document/TqStreams.h"

#include <algorithm>
#include <cstring>

namespace tq {

TLengthEffect::TLengthEffect(const TDocumentState& document, const char* caption, Tdsp& dsp)
    : TRangeEffect(document, caption),
      Dsp(dsp), savedView_{document.ViewStart(), document.ViewEnd(), document.ZoomLevel()} {}

int32_t TLengthEffect::ReadNextBlock(TStream& store) {
    const int f = FrameBytes(Data);
    // Returns a full block except at the end of the range, where it returns the remainder.
    const int64_t frames = std::min(kEffectBlockFrames, WorkEnd() - readPosition_);
    buffer_.resize(static_cast<size_t>(frames * f));
    store.Seek(readPosition_ * f, TSeekOrigin::Begin);
    store.ReadBuffer(buffer_.data(), frames * f);
    readPosition_ += frames;
    return static_cast<int32_t>(frames * f);
}

// Feeds the range, then silence until the target length is out (its last frames come
// only when more input pushes them through), and cuts the result to the target.
int64_t TLengthEffect::WriteResult(THandleStream& before, THandleStream& result, TBlockProgress& progress,
                                   TStream& store) {
    const int f = FrameBytes(Data);
    const std::optional<int64_t> target = TargetLength(WorkEnd() - WorkStart());
    // With no target length the output is unlimited, and the result keeps whatever the processor
    // gives.
    const int64_t limit = target ? *target * f : INT64_MAX;
    int64_t written = 0;
    const auto write = [&](int32_t size) {
        // Cuts each write at the limit, so written never goes past it.
        const int64_t bytes = std::min<int64_t>(size, limit - written);
        result.Write(buffer_.data(), bytes);
        written += bytes;
    };
    for (readPosition_ = WorkStart(); readPosition_ < WorkEnd();) {
        // Steps only while more than one block remains. For example, a 20000-frame range steps at
        // reads 0 and 8192 but not at 16384, which matches the count of 20000 / 8192 = 2.
        if (WorkEnd() - readPosition_ > kEffectBlockFrames)
            progress.Step();
        const int32_t size = ReadNextBlock(store);
        // The untouched range bytes become the undo file.
        before.Write(buffer_.data(), size);
        write(ProcessBytes(buffer_, size));
    }
    if (!target)
        return written / f;
    // Enough silence for any lag; a processor that gives nothing more ends the feeding.
    const int64_t silenceLimit = (*target + 4 * kEffectBlockFrames) * f;
    // fed counts silent bytes. Feeding stops once the result reaches the limit or once the target
    // plus four blocks of silence has gone in.
    for (int64_t fed = 0; written < limit && fed < silenceLimit; fed += kEffectBlockFrames * f) {
        buffer_.assign(static_cast<size_t>(kEffectBlockFrames * f), 0);
        write(ProcessBytes(buffer_, static_cast<int32_t>(buffer_.size())));
    }
    // Pads with zeros when the processor gave less than the target; when written already equals
    // limit, this writes 0 bytes.
    buffer_.assign(static_cast<size_t>(limit - written), 0);
    write(static_cast<int32_t>(buffer_.size()));
    return *target;
}

void TLengthEffect::Execute(const TtqAudiodata& data) {
    // State is cleared first, so a run never continues from an earlier preview or run.
    ClearRunningState();
    TBlockProgress progress(Progress, (WorkEnd() - WorkStart()) / kEffectBlockFrames, 127);
    ReserveUndoFiles({"", "R"});
    {
        THandleStream before(UndoFileName, fmCreate);
        THandleStream result(ResultFileName(), fmCreate);
        newLength_ = WriteResult(before, result, progress, *data.Store);
    }
    Redo(data);
}

void TLengthEffect::Redo(const TtqAudiodata& data) {
    const int f = FrameBytes(data);
    // Removes the original range and saves its bytes to the undo file again, then inserts the
    // result at the same place.
    DeleteSavedBytes(*data.Store, (WorkEnd() - WorkStart()) * f, WorkStart() * f, UndoFileName);
    InsertFile(*data.Store, ResultFileName(), WorkStart() * f);
    Done();
}

void TLengthEffect::Undo(const TtqAudiodata& data) {
    const int f = FrameBytes(data);
    // Removes the newLength_ result frames and saves them to the result file, then puts the
    // original bytes back.
    DeleteSavedBytes(*data.Store, newLength_ * f, WorkStart() * f, ResultFileName());
    InsertFile(*data.Store, UndoFileName, WorkStart() * f);
    Done();
}

void TLengthEffect::BeginPreview() {
    ClearRunningState();
    readPosition_ = WorkStart();
    previewStarted_ = false;
    queue_.clear();
}

bool TLengthEffect::NextPreviewBlock(std::vector<int16_t>& block) {
    const auto blockBytes = static_cast<size_t>(kEffectBlockFrames * FrameBytes(Data));
    // Processes range blocks until one output block is queued or the range is used up.
    while (queue_.size() < blockBytes && readPosition_ < WorkEnd()) {
        const int32_t size = ProcessBytes(buffer_, ReadNextBlock(*Data.Store));
        queue_.insert(queue_.end(), buffer_.begin(), buffer_.begin() + size);
    }
    // The first call always returns a block, even a short one. After that, a queue shorter than
    // one block ends the preview, so such a tail is not played.
    if (previewStarted_ && queue_.size() < blockBytes)
        return false;
    previewStarted_ = true;
    const size_t taken = std::min(queue_.size(), blockBytes);
    // The block holds blockBytes / 2 16-bit values; any part of it the queue does not fill stays
    // zero.
    block.assign(blockBytes / 2, 0);
    std::memcpy(block.data(), queue_.data(), taken);
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(taken));
    return true;
}

void TLengthEffect::Save(TStepRecord& record) const {
    TRangeEffect::Save(record);
    // Keeps the view and the result length in the record, because Undo needs newLength_ to know
    // how many frames to remove.
    record.SetView("SavedView.", savedView_);
    record.SetInt("NewLength", newLength_);
}

void TLengthEffect::Load(const TStepRecord& record) {
    TRangeEffect::Load(record);
    savedView_ = record.View("SavedView.");
    newLength_ = record.Int("NewLength");
}

} // namespace tq
