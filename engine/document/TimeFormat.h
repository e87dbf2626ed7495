#pragma once

#include <cstdint>
#include <string>

namespace tq {

enum class TTimeFormat : uint8_t { Samples = 0, Time = 1, Seconds = 2 };

// "hh:mm:ss" and, in the long form, "." and milliseconds. Hours, minutes, seconds and
// milliseconds all come from the rounded total of milliseconds, so one frame before a
// second never shows "1000" milliseconds.
std::string TimeText(int64_t index, int32_t sampleRate, bool longForm);
// The document's duration as the status bar shows it (long form).
std::string DurationText(int64_t sampleCount, int32_t sampleRate);
// Decimals of the Seconds format at a zoom level: 5 for levels up to 4, 0 from 20 on.
int SecondsDecimals(int zoomLevel);
// A position in the view's format; the Time format carries milliseconds while the view
// is at most 8 seconds long.
std::string PositionText(int64_t index, TTimeFormat format, int32_t sampleRate, int64_t viewLength, int zoomLevel);
// The longest text PositionText gives for a document of sampleCount frames, at any view
// length and zoom level: a read-out sized for it never clips.
std::string LongestPositionText(int64_t sampleCount, TTimeFormat format, int32_t sampleRate);
// "1:n" below zoom level 8, "n:1" from it on; empty for an empty store.
std::string ZoomRatioText(int zoomLevel, bool emptyStore);
// The longest zoom ratio between level 0 and maxZoomLevel.
std::string LongestZoomRatioText(int maxZoomLevel);
// Major step of the time ruler in frames, at least 1 so a tiny view cannot stall it.
int64_t TimeRulerStep(int64_t viewLength);
// A level ruler label: percent of full scale divided by 2^steps, three significant digits.
std::string LevelLabel(int percent, int levelSteps);

} // namespace tq
