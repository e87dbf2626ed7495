#include "ui/document/WaveformRenderer.h"

#include "engine/document/TtqFileStream.h"
#include "engine/dsp/SampleLayout.h"
#include "ui/document/TracePainter.h"

#include <QPainter>
#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace tq::ui {
namespace {

// Reads quantized frames (a mono sample in the low half); an index at or past the end
// reads the last frame, because the walk looks one frame beyond the view. Quantized frames
// that start a stride of the store's decimated copy come from that copy; other frames a
// page or more apart go through the document's cache.
class TSampleReader {
public:
    TSampleReader(const TWaveformRequest& request, int64_t quantizer)
        : store_(*request.Store), cache_(request.Cache), stereo_(request.Stereo),
          sampleCount_(request.SampleCount), quantizer_(quantizer),
          shift_(request.Fast && std::has_single_bit(static_cast<uint64_t>(quantizer))
                     ? std::countr_zero(static_cast<uint64_t>(quantizer))
                     : -1),
          last_(std::max<int64_t>(0, request.SampleCount - 1)), lastOnGrid_(last_ % quantizer == 0),
          decimated_(request.Fast && quantizer * FrameBytes() % TDecimatedCopy::kStrideBytes == 0),
          cached_(!decimated_ && cache_ && quantizer * FrameBytes() >= kPageBytes) {}

    uint32_t Frame(int64_t index) {
        ++reads_;
        // A division per frame is much of the walk's time: the usual quantizers are powers of
        // two. The reference divides, so that the pixel comparison checks the shift.
        index = (shift_ >= 0 ? index >> shift_ : index / quantizer_) * quantizer_;
        bool onGrid = true;
        if (index >= last_) {
            index = last_;
            onGrid = lastOnGrid_;
        }
        if (decimated_ && onGrid)
            return DecimatedFrame(index);
        if (cached_ && onGrid)
            return cache_->Frame(index, quantizer_, sampleCount_, [&] { return StoreFrame(index); });
        return StoreFrame(index);
    }
    int64_t Reads() const { return reads_; }

private:
    static constexpr int64_t kPageBytes = 4096;

    int64_t FrameBytes() const { return stereo_ ? 4 : 2; }
    uint32_t DecimatedFrame(int64_t index) const { return store_.DecimatedBytes(index * FrameBytes()); }
    uint32_t StoreFrame(int64_t index) const {
        return stereo_ ? store_.ReadSample32(index) : static_cast<uint16_t>(store_.ReadSample16(index));
    }

    TtqFileStream& store_;
    TSampleCache* cache_;
    bool stereo_;
    int64_t sampleCount_;
    int64_t quantizer_;
    int shift_;
    int64_t last_;
    bool lastOnGrid_;
    bool decimated_;
    bool cached_;
    int64_t reads_ = 0;
};

// One pane's trace: the points its pen goes through, from the column state of the
// min/max walk or one point a sample for the polyline.
class TPaneTrace {
public:
    TPaneTrace(int height, int divisor, size_t points)
        : height_(height), divisor_(divisor), mid_(height / 2) {
        smallest_ = mid_;
        points_.reserve(points);
    }

    int Y(int16_t value) const {
        return mid_ - static_cast<int>(RoundToInt(static_cast<double>(value) * height_ / divisor_));
    }
    void LineTo(int x, int y) { points_.emplace_back(x, y); }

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
    // The pen starts at the first point.
    const std::vector<QPoint>& Points() const { return points_; }

private:
    int height_;
    int divisor_;
    int mid_;
    int largest_ = 0;
    int smallest_ = 0;
    std::vector<QPoint> points_;
};

int16_t Value(uint32_t frame, size_t pane) {
    return pane == 0 ? LeftOf(frame) : RightOf(frame);
}

// Sample squares, 4 pane pixels wide whatever the screen's resolution.
void DrawMarks(QImage& image, const std::vector<QPoint>& points, double pixelRatio) {
    const int mark = static_cast<int>(std::lround(4 * pixelRatio));
    QPainter painter(&image);
    for (const QPoint& point : points)
        painter.fillRect(point.x() - mark / 2, point.y() - mark / 2, mark, mark, kWaveColour);
}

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
    // A point a sample for the polyline, or at most two a column (which may reach x = width).
    const auto capacity = static_cast<size_t>(2 * width + 4);
    std::vector<TPaneTrace> traces;
    for (QImage* image : images)
        traces.emplace_back(image->height(), request.Divisor, capacity);

    uint32_t frame = reader.Frame(request.ViewStart);
    for (size_t p = 0; p < traces.size(); ++p)
        traces[p].LineTo(0, traces[p].Y(Value(frame, p)));

    const bool columns = length > width;
    int previousX = 0;
    const double last = static_cast<double>(request.ViewEnd) - step;
    for (double i = static_cast<double>(request.ViewStart); i <= last;) {
        const auto index = static_cast<int64_t>(i);
        const int x = static_cast<int>(RoundToInt((i - static_cast<double>(request.ViewStart) + 1) * xScale));
        frame = reader.Frame(index + 1);
        for (size_t p = 0; p < traces.size(); ++p) {
            const int y = traces[p].Y(Value(frame, p));
            if (!columns)
                traces[p].LineTo(x, y);
            else if (x == previousX)
                traces[p].Count(y);
            else
                traces[p].FinishColumn(previousX);
        }
        previousX = x;
        i = columns ? static_cast<double>(RoundToInt(i + step)) : i + 1;
    }
    if (columns)
        for (size_t p = 0; p < traces.size(); ++p) {
            traces[p].Count(traces[p].Y(Value(frame, p)));
            traces[p].FinishColumn(previousX);
        }

    for (size_t p = 0; p < traces.size(); ++p) {
        if (request.Fast)
            DrawTraceFast(*images[p], traces[p].Points(), kWaveColour);
        else
            DrawTraceReference(*images[p], traces[p].Points(), kWaveColour);
        if (!columns && request.ZoomLevel <= 5)
            DrawMarks(*images[p], traces[p].Points(), request.PixelRatio);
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
