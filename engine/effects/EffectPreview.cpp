#include "engine/effects/EffectPreview.h"

#include "engine/document/TqStreams.h"
#include "engine/effects/BackgroundWriter.h"

#include <algorithm>
#include <exception>
#include <memory>

namespace tq {
namespace {

// However Apply's change of the range ends, the store learns that the range was written
// past its own Write, and whether every announced write happened (not when unwinding);
// declared before the writer, so it speaks once the writer has stopped.
class TWrittenAside {
public:
    TWrittenAside(THandleStream* store, int64_t offset, int64_t count)
        : store_(store), offset_(offset), count_(count), unwinding_(std::uncaught_exceptions()) {}
    ~TWrittenAside() {
        if (store_)
            store_->WrittenAside(offset_, count_, std::uncaught_exceptions() == unwinding_);
    }
    TWrittenAside(const TWrittenAside&) = delete;
    TWrittenAside& operator=(const TWrittenAside&) = delete;

private:
    THandleStream* store_;
    int64_t offset_;
    int64_t count_;
    int unwinding_;
};

} // namespace

int64_t TEffectPreview::ReadFrames(TStream& store, int64_t from, int64_t frames,
                                   std::vector<int16_t>& block) const {
    const int f = FrameSize();
    block.resize(static_cast<size_t>(frames * f / 2));
    const int64_t available = std::clamp<int64_t>(store.Size() / f - from, 0, frames);
    if (available > 0) {
        store.Seek(from * f, TSeekOrigin::Begin);
        store.ReadBuffer(block.data(), available * f);
    }
    std::fill(block.begin() + available * f / 2, block.end(), int16_t{0});
    return available;
}

void TEffectPreview::ProcessRangeBlock(TStream&, int16_t* block, int64_t frames) {
    ChannelRule.Process(block, frames, [this](int16_t* values, int64_t count, int channels) {
        ProcessBlock(values, count, channels);
    });
}

void TEffectPreview::Apply(const TtqAudiodata& data) {
    ClearRunningState();
    BeginRange();
    TBlockProgress progress(Progress, (WorkEnd() - WorkStart()) / kEffectBlockFrames, 127);
    ReserveUndoFiles({"", "R"});
    WithRollback([&] { ChangeRange(*data.Store, progress); },
                 [&] { CopyFileOver(*data.Store, UndoFileName, WorkStart() * FrameSize()); });
    Done();
}

void TEffectPreview::ChangeRange(TStream& store, TBlockProgress& progress) {
    const int f = FrameSize();
    THandleStream before(UndoFileName, fmCreate);
    // A store on disk is copied into the undo file by the kernel and takes the results by
    // positioned writes, both on the writer's thread beside the processing: the writer
    // carries them in order, so a range changes only once the undo file holds what it had.
    // Reads ahead of the processing never meet a range written so far. Any other store
    // goes through copies in memory.
    auto* storeFile = dynamic_cast<THandleStream*>(&store);
    TWrittenAside aside(storeFile, WorkStart() * f, (WorkEnd() - WorkStart()) * f);
    TBackgroundWriter writer; // after the files: stopped before they close
    std::vector<int16_t> chunk;
    for (int64_t position = WorkStart(); position < WorkEnd(); position += kApplyChunkFrames) {
        const int64_t frames = std::min(kApplyChunkFrames, WorkEnd() - position);
        ReadFrames(store, position, frames, chunk);
        const uint64_t saved = storeFile ? writer.QueueCopy(before, *storeFile, position * f, frames * f)
                                         : writer.Queue(before, chunk);
        for (int64_t done = 0; done < frames; done += kEffectBlockFrames) {
            const int64_t blockFrames = std::min(kEffectBlockFrames, frames - done);
            if (blockFrames == kEffectBlockFrames && position + done + blockFrames < WorkEnd())
                progress.Step();
            ProcessRangeBlock(store, chunk.data() + done * f / 2, blockFrames);
        }
        if (storeFile) {
            storeFile->WillWriteAside(position * f, chunk.data(), frames * f);
            writer.QueueAt(*storeFile, position * f, std::move(chunk));
            chunk = writer.TakeSpare();
            continue;
        }
        writer.WaitFor(saved);
        store.Seek(position * f, TSeekOrigin::Begin);
        store.Write(chunk.data(), frames * f);
    }
    writer.Finish();
}

// The result is saved for a redo only now, when it is undone: Apply then writes one copy
// beside the processing instead of two, and the range holds the result whenever the step
// is undone.
void TEffectPreview::Undo(const TtqAudiodata& data) {
    SaveRangeToFile(data, ResultFileName(), WorkStart(), WorkEnd());
    Restore(data, UndoFileName);
}

void TEffectPreview::Restore(const TtqAudiodata& data, const std::filesystem::path& file) {
    CopyFileOver(*data.Store, file, WorkStart() * FrameSize());
    Done();
}

void TEffectPreview::BeginPreview() {
    ClearRunningState();
    BeginRange();
    previewPosition_ = WorkStart();
    previewStarted_ = false;
}

bool TEffectPreview::NextPreviewBlock(std::vector<int16_t>& block) {
    if (previewStarted_) {
        if (previewPosition_ + 2 * kEffectBlockFrames > WorkEnd())
            return false;
        previewPosition_ += kEffectBlockFrames;
    }
    previewStarted_ = true;
    // As Apply: a kind that widens the range's steps is heard as it will be applied.
    ReadFrames(*Data.Store, previewPosition_, kEffectBlockFrames, block);
    ProcessRangeBlock(*Data.Store, block.data(), kEffectBlockFrames);
    return true;
}

} // namespace tq
