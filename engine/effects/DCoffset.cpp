/*
 * Implements the DC offset step. FindOffsets picks an offset for each channel, Run subtracts those
 * offsets over the range with clipping, and Undo copies the saved range back. Execute saves the
 * untouched range before changing it, while Redo reruns without saving.
 */
#include "engine/effects/DCoffset.h"

#include "engine/diagnostics/EventLog.h"
#include "engine/document/TqStreams.h"
#include "engine/effects/Rounding.h"

#include <memory>

namespace tq {

void TDCoffset::SetPositions(const std::vector<int>& positions) {
    // The positions follow the DC Offset kind's parameter order (AutoDC, useLeading, offsetVal),
    // and any nonzero flag counts as true.
    AutoMode = positions.at(0) != 0;
    UseFirst3Seconds = positions.at(1) != 0;
    manualValue_ = positions.at(2);
}

// The mean over whole 1024-frame blocks from the range start: the first three seconds'
// worth, or every whole block of the range (all its frames when it has none). Reading
// stops at the store's end; the mean is over the frames read, 0 when there were none.
void TDCoffset::FindOffsets(const TtqAudiodata& data) {
    if (!AutoMode) {
        // Both offsets are the negated manual value, so a manual 100 raises every value by 100
        // once it is subtracted.
        LeftOffset = RightOffset = -manualValue_;
        return;
    }
    const int64_t length = WorkEnd() - WorkStart();
    // At 44100 Hz the leading scan is 3 × 44100 / 1024 = 129 blocks, which is 132096 frames,
    // whatever the range length.
    int64_t frames = UseFirst3Seconds ? (int64_t{3} * data.SampleRate / kBlockFrames) * kBlockFrames
                                      : (length / kBlockFrames) * kBlockFrames;
    // A range shorter than one block is scanned whole rather than not at all.
    if (!UseFirst3Seconds && frames == 0)
        frames = length;
    const std::vector<int> channels = ChannelRule.ProcessedChannelIndices();
    std::array<int64_t, 2> sums{};
    const int64_t read = ScanFrames(
        *data.Store, WorkStart(), WorkStart() + frames, [&](int16_t* values, int64_t count, int processed) {
            for (int64_t i = 0; i < count; ++i)
                for (int c = 0; c < processed; ++c)
                    sums[static_cast<size_t>(channels[static_cast<size_t>(c)])] += values[i * processed + c];
        });
    // Dividing by the frames actually read keeps the mean right when the store ends early.
    LeftOffset = read > 0 ? static_cast<int32_t>(DivideRoundedToEven(sums[0], read)) : 0;
    RightOffset = read > 0 ? static_cast<int32_t>(DivideRoundedToEven(sums[1], read)) : 0;
}

void TDCoffset::LogOffsets() const {
    // Mono documents log nothing, and stereo documents log one line per processed channel.
    if (ChannelRule.DocumentChannels() != 2)
        return;
    for (const int channel : ChannelRule.ProcessedChannelIndices())
        AddLine(channel == 0 ? "Loffset: " + std::to_string(LeftOffset)
                             : "Roffset: " + std::to_string(RightOffset));
}

void TDCoffset::Run(const TtqAudiodata& data, bool saveUndo) {
    FindOffsets(data);
    std::unique_ptr<THandleStream> undo;
    // Only Execute writes the undo file. Redo keeps the file Execute wrote, which still holds the
    // original range.
    if (saveUndo) {
        ReserveUndoFiles();
        undo = std::make_unique<THandleStream>(UndoFileName, fmCreate);
    }
    const std::vector<int> channels = ChannelRule.ProcessedChannelIndices();
    const std::array<int32_t, 2> offsets{LeftOffset, RightOffset};
    // On failure, the rollback action copies the undo file back over the range, starting at the
    // range's byte offset in the store.
    WithRollback(
        [&] {
            ChangeInPlace(
                data,
                [&](int16_t* values, int64_t frames, int processed) {
                    for (int64_t i = 0; i < frames; ++i)
                        for (int c = 0; c < processed; ++c) {
                            int16_t& value = values[i * processed + c];
                            // The subtraction is done in int before clipping, so 32700 minus an
                            // offset of -100 gives 32800, which is then clipped to the 16-bit
                            // limit.
                            value = ClipSample(
                                value - offsets[static_cast<size_t>(channels[static_cast<size_t>(c)])]);
                        }
                },
                undo.get());
        },
        [&] { CopyFileOver(*data.Store, UndoFileName, WorkStart() * FrameBytes(data)); });
    LogOffsets();
    Done();
}

void TDCoffset::Undo(const TtqAudiodata& data) {
    CopyFileOver(*data.Store, UndoFileName, WorkStart() * FrameBytes(data));
    Done();
}

void TDCoffset::Save(TStepRecord& record) const {
    TRangeEffect::Save(record);
    record.SetInt("AutoMode", AutoMode);
    record.SetInt("UseFirst3Seconds", UseFirst3Seconds);
    record.SetInt("LeftOffset", LeftOffset);
    record.SetInt("RightOffset", RightOffset);
    record.SetInt("ManualValue", manualValue_);
}

void TDCoffset::Load(const TStepRecord& record) {
    TRangeEffect::Load(record);
    AutoMode = record.Int("AutoMode") != 0;
    UseFirst3Seconds = record.Int("UseFirst3Seconds") != 0;
    LeftOffset = static_cast<int32_t>(record.Int("LeftOffset"));
    RightOffset = static_cast<int32_t>(record.Int("RightOffset"));
    manualValue_ = static_cast<int32_t>(record.Int("ManualValue"));
}

} // namespace tq
