#pragma once

#include <QImage>

#include <cstdint>

namespace tq {
class TtqFileStream;
}

namespace tq::ui {

// What one full drawing of the panes needs.
struct TWaveformRequest {
    TtqFileStream* Store = nullptr;
    bool Stereo = false;
    int64_t SampleCount = 0;
    int64_t ViewStart = 0;
    int64_t ViewEnd = 0;
    int ZoomLevel = 0;
    int Divisor = 65536;
    int Accuracy = 32;
    bool CentreLine = true;
    bool QuarterLines = true;
};

// Draws the waveform of the view into the pane pictures (right only for stereo), which
// must already have their size: black background, gray centre and dotted quarter lines,
// a lime min/max stroke per column when many samples share a pixel, a polyline (with
// sample squares at zoom level 5 and below) otherwise. Returns the samples read.
int64_t DrawWaveform(const TWaveformRequest& request, QImage& left, QImage* right);

// The colours of the view.
inline const QColor kWaveColour{0, 255, 0};
inline const QColor kGridColour{128, 128, 128};
inline const QColor kSelectionColour{0, 0, 255};
inline const QColor kCursorColour{255, 255, 0};

} // namespace tq::ui
