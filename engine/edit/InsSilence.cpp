/*
 * Insert Silence as a history step: zero frames are inserted at the cursor, and undo removes them
 * again. The frame count is computed once on execute and saved with the step, so undo and a
 * reloaded step use the same count.
 */
#include "engine/edit/Operations.h"

#include "engine/document/TqStreams.h"

#include <algorithm>
#include <cmath>

namespace tq {

TInsSilence::TInsSilence(const TDocumentState& document, float seconds)
    : TOperation(document, "Insert Silence"), SilenceSeconds(std::fabs(seconds)) {}

void TInsSilence::Execute(const TtqAudiodata& data) {
    const int f = FrameBytes(data);
    // 64-bit and in blocks: 50,000 s of stereo is 8.8 GB of zeros, never one buffer.
    SilenceFrames = static_cast<int64_t>(std::nearbyint(static_cast<double>(SilenceSeconds) * data.SampleRate));
    const int64_t offset = CursorPos * f;
    const int64_t bytes = SilenceFrames * f;
    InsertFilled(*data.Store, offset, bytes, [&] {
        constexpr int64_t kZeroBlock = 1 << 16;
        const std::vector<uint8_t> zeros(kZeroBlock, 0);
        TBlockProgress progress(Progress, bytes / kZeroBlock);
        // Zeros go out in 64 KiB blocks, and the last block is shortened to what remains.
        for (int64_t done = 0; done < bytes; done += kZeroBlock) {
            progress.Step();
            data.Store->Seek(offset + done, TSeekOrigin::Begin);
            data.Store->Write(zeros.data(), std::min(kZeroBlock, bytes - done));
        }
    });
    Done();
}

void TInsSilence::Undo(const TtqAudiodata& data) {
    const int f = FrameBytes(data);
    // The removed frames were silence: a removal that fails halfway fills them in again.
    DeleteBytes(*data.Store, SilenceFrames * f, CursorPos * f,
                [](int64_t, int64_t count, uint8_t* into) { std::fill_n(into, count, 0); });
    Done();
}

void TInsSilence::Save(TStepRecord& record) const {
    TOperation::Save(record);
    record.SetDouble("SilenceSeconds", SilenceSeconds);
    record.SetInt("SilenceFrames", SilenceFrames);
}

void TInsSilence::Load(const TStepRecord& record) {
    TOperation::Load(record);
    SilenceSeconds = static_cast<float>(record.Double("SilenceSeconds"));
    SilenceFrames = record.Int("SilenceFrames");
}

} // namespace tq
