/*
 * Turns frame indexes, zoom levels and level steps into the texts of the view: clock times,
 * seconds, sample counts, zoom ratios and ruler labels. PositionText chooses among the formats and
 * relies on TimeText and SecondsDecimals. The Longest functions run the same formatters with the
 * arguments that give their widest text.
 */
#include "engine/document/TimeFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tq {

std::string TimeText(int64_t index, int32_t sampleRate, bool longForm) {
    if (sampleRate <= 0)
        sampleRate = 1;
    // Whole milliseconds are rounded first: index 47999 at 48000 Hz is 999.98 ms, which rounds to
    // 1000 and gives 00:00:01.000.
    const auto totalMs = static_cast<int64_t>(std::nearbyint(static_cast<double>(index) * 1000.0 / sampleRate));
    const int64_t totalSeconds = totalMs / 1000;
    char text[64];
    if (longForm)
        std::snprintf(text, sizeof text, "%.2lld:%.2lld:%.2lld.%.3lld", static_cast<long long>(totalSeconds / 3600),
                      static_cast<long long>(totalSeconds / 60 % 60), static_cast<long long>(totalSeconds % 60),
                      static_cast<long long>(totalMs % 1000));
    else
        std::snprintf(text, sizeof text, "%.2lld:%.2lld:%.2lld", static_cast<long long>(totalSeconds / 3600),
                      static_cast<long long>(totalSeconds / 60 % 60), static_cast<long long>(totalSeconds % 60));
    return text;
}

std::string DurationText(int64_t sampleCount, int32_t sampleRate) { return TimeText(sampleCount, sampleRate, true); }

int SecondsDecimals(int zoomLevel) {
    if (zoomLevel <= 4)
        return 5;
    if (zoomLevel <= 7)
        return 4;
    if (zoomLevel <= 12)
        return 3;
    if (zoomLevel <= 16)
        return 2;
    if (zoomLevel <= 19)
        return 1;
    return 0;
}

std::string PositionText(int64_t index, TTimeFormat format, int32_t sampleRate, int64_t viewLength, int zoomLevel) {
    switch (format) {
    case TTimeFormat::Time:
        // At 44100 Hz, a view of 352800 frames or fewer keeps the milliseconds.
        return TimeText(index, sampleRate, viewLength <= 8 * static_cast<int64_t>(sampleRate));
    case TTimeFormat::Seconds: {
        // The rate is clamped to 1 here as well, so a zero rate shows the index itself as seconds.
        const float seconds = static_cast<float>(index) / static_cast<float>(std::max(sampleRate, 1));
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", SecondsDecimals(zoomLevel), static_cast<double>(seconds));
        return text;
    }
    case TTimeFormat::Samples:
        break;
    }
    return std::to_string(index);
}

std::string LongestPositionText(int64_t sampleCount, TTimeFormat format, int32_t sampleRate) {
    // The last frame is the largest value; a view of no length takes the long time form
    // and zoom level 0 the most decimals.
    return PositionText(sampleCount, format, sampleRate, 0, 0);
}

std::string ZoomRatioText(int zoomLevel, bool emptyStore) {
    if (emptyStore)
        return "";
    // Level 8 gives 1:1, level 10 gives 4:1 and level 5 gives 1:8.
    if (zoomLevel >= 8)
        return std::to_string(std::llround(std::ldexp(1.0, zoomLevel - 8))) + ":1";
    return "1:" + std::to_string(std::llround(std::ldexp(1.0, 8 - zoomLevel)));
}

std::string LongestZoomRatioText(int maxZoomLevel) {
    // The ratio grows towards both ends: 1:256 at level 0, n:1 at the coarsest level.
    std::string finest = ZoomRatioText(0, false);
    // A negative maximum counts as level 0, and on equal lengths the finest text is kept.
    std::string coarsest = ZoomRatioText(std::max(maxZoomLevel, 0), false);
    return coarsest.size() > finest.size() ? coarsest : finest;
}

int64_t TimeRulerStep(int64_t viewLength) {
    if (viewLength <= 0)
        return 1;
    // Truncation towards zero: a 16-frame view gives c = -1, a 30-frame view c = 0.
    const int c = static_cast<int>(std::trunc(std::log2(static_cast<double>(viewLength) / 40.0)));
    // The step is 2^(c+3): a 1000-frame view has c = 4 and steps of 128. A 1-frame view has c =
    // -5, which gives 0.25; that rounds to 0 and is raised to 1.
    return std::max<int64_t>(1, std::llround(std::nearbyint(std::ldexp(4.0, c + 1))));
}

std::string LevelLabel(int percent, int levelSteps) {
    char text[32];
    // 100 percent at 2 steps reads 25, and at 10 steps 0.0977.
    std::snprintf(text, sizeof text, "%.3g", percent / std::ldexp(1.0, levelSteps));
    return text;
}

} // namespace tq
