/*
 * Reads every frame that a detection or a repair can touch into memory once, then repairs each
 * processed channel in a one-channel copy and writes only the repairable frames back. copy holds a
 * channel's values as read and current takes the repairs, both indexed from regionStart. The undo
 * file holds [RepairStart, RepairEnd) and is written before the store changes; a failed write is
 * rolled back from it. Save and Load carry the settings, so a redo repeats the same run.
 */
#include "engine/effects/ClickRemoval.h"

#include "engine/document/TqStreams.h"
#include "engine/effects/Rounding.h"

#include <algorithm>
#include <cstdlib>

namespace tq {

void TClickRemoval::SetPositions(const std::vector<int>& positions) {
    SpikeWidth = positions.at(0);
    Threshold = positions.at(1);
    FilterLength = positions.at(2);
    Method = positions.at(3);
    // Distance is always 4, whatever the positions hold.
    Distance = 4;
}

int16_t TClickRemoval::RepairedValue(const std::vector<int16_t>& copy, const std::vector<int16_t>& current,
                                     int64_t regionStart, int64_t click, int64_t frame) const {
    // Maps a document frame index to the channel's value as it was read.
    auto original = [&](int64_t index) -> int64_t { return copy[static_cast<size_t>(index - regionStart)]; };
    switch (Method) {
    case LowPass: {
        // Mean of the FilterLength original values ending at frame. A term at frame index 0 or
        // before adds nothing, but the divisor stays FilterLength: with FilterLength 3 and values
        // 3, 4, 6 the sum 13 gives 13/3, rounded to 4.
        int64_t sum = 0;
        for (int64_t k = 0; k < FilterLength; ++k)
            if (frame - k > 0)
                sum += original(frame - k);
        return static_cast<int16_t>(DivideRoundedToEven(sum, FilterLength));
    }
    case ZeroSamples:
        return 0;
    case Interpolation: {
        // A straight line from the value SpikeWidth before the click to the one SpikeWidth after
        // it: with SpikeWidth 2, from 0 and to 100, the click frame gets (0·4 + 100·2)/4 = 50.
        const int64_t span = 2 * int64_t{SpikeWidth};
        const int64_t from = original(click - SpikeWidth);
        const int64_t to = original(click + SpikeWidth);
        return static_cast<int16_t>(
            DivideRoundedToEven(from * span + (to - from) * (frame - (click - SpikeWidth)), span));
    }
    // Also taken for CoverWithAdjacent: the value 2·SpikeWidth frames back is read from current,
    // so a repair can copy an earlier repair.
    default: {
        // Never before the range: near its start the frame 2W back lies outside it.
        const int64_t source = std::max(frame - 2 * int64_t{SpikeWidth}, WorkStart());
        return current[static_cast<size_t>(source - regionStart)];
    }
    }
}

void TClickRemoval::RepairChannel(const std::vector<int16_t>& copy, std::vector<int16_t>& current,
                                  int64_t regionStart, TBlockProgress& progress) const {
    // One progress step per kBlockFrames scanned frames.
    for (int64_t i = ScanStart(); i <= ScanLast(); ++i) {
        if ((i - ScanStart()) % kBlockFrames == kBlockFrames - 1)
            progress.Step();
        // i - Distance is at least WorkStart + SpikeWidth, so it lies inside the region read.
        const int32_t jump = copy[static_cast<size_t>(i - regionStart)] -
                             copy[static_cast<size_t>(i - Distance - regionStart)];
        if (std::abs(jump) <= Threshold)
            continue;
        // From ScanStart to ScanLast, j stays within [RepairStart, RepairEnd). Clicks less than
        // 2·SpikeWidth apart rewrite shared frames again, but detection still reads the unrepaired
        // copy.
        for (int64_t j = i - SpikeWidth; j <= i + SpikeWidth; ++j)
            current[static_cast<size_t>(j - regionStart)] = RepairedValue(copy, current, regionStart, i, j);
    }
}

void TClickRemoval::Run(const TtqAudiodata& data, bool saveUndo) {
    if (ScanEmpty()) {
        Done();
        return;
    }
    const int f = FrameBytes(data);
    const int channels = f / 2;
    // Everything a repair or a detection reads: the low-pass reaches FilterLength back,
    // before the range.
    const int64_t regionStart = std::max<int64_t>(0, RepairStart() - FilterLength);
    const int64_t regionFrames = RepairEnd() - regionStart;
    std::vector<int16_t> frames(static_cast<size_t>(regionFrames * channels));
    data.Store->Seek(regionStart * f, TSeekOrigin::Begin);
    data.Store->ReadBuffer(frames.data(), regionFrames * f);

    const std::vector<int> processed = ChannelRule.ProcessedChannelIndices();
    const int64_t scanned = ScanLast() - ScanStart() + 1;
    // Total steps: the scanned frames of every processed channel, counted in blocks.
    TBlockProgress progress(Progress, scanned * static_cast<int64_t>(processed.size()) / kBlockFrames);
    std::vector<int16_t> copy(static_cast<size_t>(regionFrames));
    for (const int channel : processed) {
        for (int64_t k = 0; k < regionFrames; ++k)
            copy[static_cast<size_t>(k)] = frames[static_cast<size_t>(k * channels + channel)];
        std::vector<int16_t> current = copy;
        RepairChannel(copy, current, regionStart, progress);
        for (int64_t k = 0; k < regionFrames; ++k)
            frames[static_cast<size_t>(k * channels + channel)] = current[static_cast<size_t>(k)];
    }

    // The undo copy is saved after the repairs are made in memory but before the store is changed.
    if (saveUndo) {
        ReserveUndoFiles();
        SaveRangeToFile(data, UndoFileName, RepairStart(), RepairEnd());
    }
    WithRollback(
        [&] {
            data.Store->Seek(RepairStart() * f, TSeekOrigin::Begin);
            // Starts at RepairStart in the buffer, skipping the lead-in frames that were read only
            // for the low-pass.
            data.Store->Write(&frames[static_cast<size_t>((RepairStart() - regionStart) * channels)],
                              (RepairEnd() - RepairStart()) * f);
        },
        [&] { CopyFileOver(*data.Store, UndoFileName, RepairStart() * f); });
    Done();
}

void TClickRemoval::Undo(const TtqAudiodata& data) {
    // An empty scan saved no undo file and changed nothing, so there is nothing to copy back.
    if (!ScanEmpty())
        CopyFileOver(*data.Store, UndoFileName, RepairStart() * FrameBytes(data));
    Done();
}

void TClickRemoval::Save(TStepRecord& record) const {
    TRangeEffect::Save(record);
    record.SetInt("SpikeWidth", SpikeWidth);
    record.SetInt("Threshold", Threshold);
    record.SetInt("Distance", Distance);
    record.SetInt("FilterLength", FilterLength);
    record.SetInt("Method", Method);
}

void TClickRemoval::Load(const TStepRecord& record) {
    TRangeEffect::Load(record);
    SpikeWidth = static_cast<int32_t>(record.Int("SpikeWidth"));
    Threshold = static_cast<int32_t>(record.Int("Threshold"));
    Distance = static_cast<int32_t>(record.Int("Distance"));
    FilterLength = static_cast<int32_t>(record.Int("FilterLength"));
    Method = static_cast<int32_t>(record.Int("Method"));
}

} // namespace tq
