#pragma once

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tq {
class TtqFileStream;
}

namespace tq::ui {

// Frames of one store at the multiples of a quantizer, kept between drawings. When those
// lie a page or more apart every one of them costs a file read of its own; the store's
// decimated copy serves the quantizers whose multiples start its strides (every
// DisplayAccuracy that is a power of two), and for the others this cache lets a redraw
// of the same zoom level (scrolling, resizing) read only what it has not read before.
// Whoever changes the store must clear it.
class TSampleCache {
public:
    void Clear();
    // The frame at index, a multiple of quantizer; read() supplies it the first time.
    template <typename TRead> uint32_t Frame(int64_t index, int64_t quantizer, int64_t sampleCount, TRead read) {
        const auto slot = static_cast<size_t>(index / quantizer);
        if (quantizer != quantizer_ || slot >= frames_.size())
            Reset(quantizer, std::max(sampleCount, index + 1));
        if (!held_[slot]) {
            frames_[slot] = read();
            held_[slot] = true;
        }
        return frames_[slot];
    }

private:
    void Reset(int64_t quantizer, int64_t sampleCount);

    int64_t quantizer_ = 0;
    std::vector<uint32_t> frames_;
    std::vector<bool> held_;
};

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
    // Device pixels per pane pixel: the pictures hold the pane at the screen's own
    // resolution, so one column of the min/max walk is one device pixel wide.
    double PixelRatio = 1.0;
    // The fast drawing: quantized frames that start a stride of the store's decimated copy
    // are taken from it, and the columns are written straight into the pictures. False
    // reads every frame from the file and draws every line with QPainter: the reference
    // the fast drawing must match pixel for pixel.
    bool Fast = true;
    // The document's cache of the other sparse frames; none reads them from the store.
    TSampleCache* Cache = nullptr;
};

// Draws the waveform of the view into the pane pictures (right only for stereo), which
// must already have their size in device pixels and come out carrying the request's
// pixel ratio: black background, gray centre and dotted quarter lines,
// a lime min/max stroke per column when many samples share a pixel, a polyline (with
// sample squares at zoom level 5 and below) otherwise. Returns the samples read.
int64_t DrawWaveform(const TWaveformRequest& request, QImage& left, QImage* right);

// The colours of the view.
inline const QColor kWaveColour{0, 255, 0};
inline const QColor kGridColour{128, 128, 128};
inline const QColor kSelectionColour{0, 0, 255};
inline const QColor kCursorColour{255, 255, 0};

} // namespace tq::ui
