#include "engine/effects/Volume.h"

#include "engine/document/TqStreams.h"

#include <cmath>

namespace tq {

void TVolume::BuildTable() {
    // x × Percent / 100 in that order: dividing the percentage first would round it and
    // move exact halves off their even neighbour.
    const auto percent = static_cast<long double>(Percent);
    table_.resize(65536);
    for (int32_t value = -32768; value <= 32767; ++value)
        table_[static_cast<size_t>(value + 32768)] =
            ClipSample(static_cast<int32_t>(std::nearbyint(value * percent / 100.0L)));
    tablePercent_ = Percent;
}

void TVolume::ProcessBlock(int16_t* samples, int64_t frames, int channels) {
    if (table_.empty() || tablePercent_ != Percent)
        BuildTable();
    for (int64_t i = 0; i < frames * channels; ++i)
        samples[i] = table_[static_cast<size_t>(samples[i] + 32768)];
}

} // namespace tq
