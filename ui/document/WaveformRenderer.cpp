#include "ui/document/WaveformRenderer.h"

#include "engine/document/TtqFileStream.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace tq::ui {
namespace {

// Reads quantized samples of both channels; an index at or past the end reads the last
// sample, because the walk looks one frame beyond the view. Quantized frames that start a
// stride of the store's decimated copy come from that copy; other samples a page or more
// apart go through the document's cache.
class TSampleReader {
public:
    TSampleReader(const TWaveformRequest& request, int64_t quantizer)
        : request_(request), quantizer_(quantizer), last_(std::max<int64_t>(0, request.SampleCount - 1)),
          decimated_(request.Decimated && quantizer * FrameBytes() % TDecimatedCopy::kStrideBytes == 0),
          cached_(!decimated_ && request.Cache && quantizer * FrameBytes() >= kPageBytes) {}

    void Read(int64_t index, int16_t& left, int16_t& right) {
        ++reads_;
        index = std::min(index / quantizer_ * quantizer_, last_);
        const bool quantized = index % quantizer_ == 0;
        const uint32_t frame = decimated_ && quantized ? DecimatedFrame(index)
                               : cached_ && quantized
                                   ? request_.Cache->Frame(index, quantizer_, request_.SampleCount,
                                                           [&] { return StoreFrame(index); })
                                   : StoreFrame(index);
        left = static_cast<int16_t>(frame & 0xFFFF);
        right = request_.Stereo ? static_cast<int16_t>(frame >> 16) : int16_t{0};
    }
    int64_t Reads() const { return reads_; }

private:
    static constexpr int64_t kPageBytes = 4096;

    int64_t FrameBytes() const { return request_.Stereo ? 4 : 2; }
    // A mono sample is the low half of the four bytes held: the file is little-endian.
    uint32_t DecimatedFrame(int64_t index) const {
        const uint32_t bytes = request_.Store->DecimatedBytes(index * FrameBytes());
        return request_.Stereo ? bytes : bytes & 0xFFFF;
    }
    uint32_t StoreFrame(int64_t index) const {
        return request_.Stereo ? request_.Store->ReadSample32(index)
                               : static_cast<uint16_t>(request_.Store->ReadSample16(index));
    }

    const TWaveformRequest& request_;
    int64_t quantizer_;
    int64_t last_;
    bool decimated_;
    bool cached_;
    int64_t reads_ = 0;
};

// One pane's pen: the column state of the min/max walk and the polyline.
class TPaneTrace {
public:
    TPaneTrace(QImage& image, int divisor, double pixelRatio)
        : painter_(&image), height_(image.height()), divisor_(divisor),
          mark_(static_cast<int>(std::lround(kMarkSize * pixelRatio))) {
        painter_.setPen(QPen(kWaveColour, 1, Qt::SolidLine));
        mid_ = height_ / 2;
        smallest_ = mid_;
    }

    int Y(int16_t value) const {
        return mid_ - static_cast<int>(std::nearbyint(static_cast<double>(value) * height_ / divisor_));
    }
    void MoveTo(int x, int y) { pen_ = QPoint(x, y); }
    void LineTo(int x, int y) {
        painter_.drawLine(pen_, QPoint(x, y));
        pen_ = QPoint(x, y);
    }
    void Mark(int x, int y) { painter_.fillRect(x - mark_ / 2, y - mark_ / 2, mark_, mark_, kWaveColour); }

    // A sample that belongs to the current column.
    void Count(int y) {
        largest_ = std::max(largest_, y);
        smallest_ = std::min(smallest_, y);
    }
    // The column is complete: a stroke down to its lowest and up to its highest point.
    void FinishColumn(int x) {
        if (largest_ >= mid_)
            LineTo(x, largest_);
        if (smallest_ < mid_)
            LineTo(x, smallest_);
        largest_ = 0;
        smallest_ = mid_;
    }

private:
    // Sample squares are 4 pane pixels wide whatever the screen's resolution.
    static constexpr int kMarkSize = 4;

    QPainter painter_;
    int height_;
    int divisor_;
    int mark_;
    int mid_ = 0;
    int largest_ = 0;
    int smallest_ = 0;
    QPoint pen_;
};

void ClearPane(QImage& image, const TWaveformRequest& request) {
    image.fill(Qt::black);
    QPainter painter(&image);
    const int height = image.height();
    if (request.CentreLine) {
        painter.setPen(QPen(kGridColour, 1, Qt::SolidLine));
        painter.drawLine(0, height / 2, image.width(), height / 2);
    }
    if (request.QuarterLines) {
        painter.setPen(QPen(kGridColour, 1, Qt::DotLine));
        painter.drawLine(0, height / 4, image.width(), height / 4);
        painter.drawLine(0, height * 3 / 4, image.width(), height * 3 / 4);
    }
}

int64_t Quantizer(const TWaveformRequest& request) {
    const auto scaled = static_cast<int64_t>(std::nearbyint(std::pow(2.0, request.ZoomLevel - 8)));
    const int64_t q = scaled / std::max(1, request.Accuracy);
    return q > 0 ? q : 1;
}

// Clears the pictures and draws the view's samples into them, in their own pixels.
int64_t DrawPanes(const TWaveformRequest& request, const std::vector<QImage*>& images) {
    for (QImage* image : images)
        ClearPane(*image, request);
    const int64_t length = request.ViewEnd - request.ViewStart;
    const int width = images.front()->width();
    if (!request.Store || request.SampleCount <= 0 || length <= 0 || width <= 0)
        return 0;

    const double step = static_cast<double>(width) * request.Accuracy < static_cast<double>(length)
                            ? static_cast<double>(length) / (static_cast<double>(width) * request.Accuracy)
                            : 1.0;
    const double xScale = static_cast<double>(width) / static_cast<double>(length);
    TSampleReader reader(request, Quantizer(request));
    std::vector<std::unique_ptr<TPaneTrace>> traces;
    for (QImage* image : images)
        traces.push_back(std::make_unique<TPaneTrace>(*image, request.Divisor, request.PixelRatio));

    int16_t values[2];
    reader.Read(request.ViewStart, values[0], values[1]);
    for (size_t p = 0; p < traces.size(); ++p) {
        traces[p]->MoveTo(0, traces[p]->Y(values[p]));
        if (length <= width && request.ZoomLevel <= 5)
            traces[p]->Mark(0, traces[p]->Y(values[p]));
    }

    const bool columns = length > width;
    int previousX = 0;
    const double last = static_cast<double>(request.ViewEnd) - step;
    for (double i = static_cast<double>(request.ViewStart); i <= last;) {
        const auto index = static_cast<int64_t>(i);
        const int x = static_cast<int>(std::nearbyint((i - static_cast<double>(request.ViewStart) + 1) * xScale));
        reader.Read(index + 1, values[0], values[1]);
        for (size_t p = 0; p < traces.size(); ++p) {
            const int y = traces[p]->Y(values[p]);
            if (!columns) {
                traces[p]->LineTo(x, y);
                if (request.ZoomLevel <= 5)
                    traces[p]->Mark(x, y);
            } else if (x == previousX) {
                traces[p]->Count(y);
            } else {
                traces[p]->FinishColumn(previousX);
            }
        }
        previousX = x;
        i = columns ? std::nearbyint(i + step) : i + 1;
    }
    if (columns)
        for (size_t p = 0; p < traces.size(); ++p) {
            traces[p]->Count(traces[p]->Y(values[p]));
            traces[p]->FinishColumn(previousX);
        }
    return reader.Reads();
}

} // namespace

void TSampleCache::Clear() {
    quantizer_ = 0;
    frames_.clear();
    held_.clear();
}

void TSampleCache::Reset(int64_t quantizer, int64_t sampleCount) {
    quantizer_ = quantizer;
    const auto count = static_cast<size_t>(sampleCount / quantizer + 1);
    frames_.assign(count, 0);
    held_.assign(count, false);
}

int64_t DrawWaveform(const TWaveformRequest& request, QImage& left, QImage* right) {
    std::vector<QImage*> images = {&left};
    if (request.Stereo && right)
        images.push_back(right);
    // Painted in device pixels; the ratio only tells the screen how large they show.
    for (QImage* image : images)
        image->setDevicePixelRatio(1.0);
    const int64_t reads = DrawPanes(request, images);
    for (QImage* image : images)
        image->setDevicePixelRatio(request.PixelRatio);
    return reads;
}

} // namespace tq::ui
