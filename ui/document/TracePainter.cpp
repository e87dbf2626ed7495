#include "ui/document/TracePainter.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace tq::ui {
namespace {

// The longest rise written straight into the picture: QPainter's pixels follow the rules
// below for every rise up to this and beyond it; longer segments are left to QPainter.
constexpr int kMaxDirectRise = 1024;

QPen TracePen(const QColor& colour) {
    return QPen(colour, 1, Qt::SolidLine);
}

// QPainter's one-pixel pen steps a steep segment's x by 65536 / rise (16.16 fixed point,
// truncated) from half a step in: a segment into the next column keeps every row but the
// last in its start's column, and the last row of a downward one reaches the next column
// only when the truncated steps add up to a whole pixel. An upward one is drawn from its
// end, whose row therefore always lies in the next column.
bool EndReachesNextColumn(int rise) {
    const int step = 65536 / rise;
    return rise * step + step / 2 >= 65536;
}

// The pixels of a 32-bit picture, for the segments whose pixels the rules above give.
class TScanLines {
public:
    TScanLines(QImage& image, QRgb pixel)
        : bits_(reinterpret_cast<QRgb*>(image.bits())), stride_(image.bytesPerLine() / 4),
          width_(image.width()), height_(image.height()), pixel_(pixel) {}

    // Writes the segment and returns true, or returns false when the rules do not cover it.
    bool Draw(QPoint from, QPoint to) {
        const int run = to.x() - from.x();
        const int rise = to.y() - from.y();
        if (run < 0 || run > 1 || std::abs(rise) > kMaxDirectRise || !Inside(from) || !Inside(to))
            return false;
        const int x = from.x();
        if (run == 0) {
            Column(x, std::min(from.y(), to.y()), std::max(from.y(), to.y()));
            return true;
        }
        if (rise > 0)
            Column(x, from.y(), to.y() - 1);
        else if (rise < 0)
            Column(x, to.y() + 1, from.y());
        else
            Column(x, from.y(), from.y());
        const bool endInNext = rise <= 0 || EndReachesNextColumn(rise);
        Column(endInNext ? x + 1 : x, to.y(), to.y());
        return true;
    }

private:
    bool Inside(QPoint point) const {
        return point.x() >= 0 && point.x() < width_ && point.y() >= 0 && point.y() < height_;
    }
    // Rows top to bottom, both included.
    void Column(int x, int top, int bottom) {
        QRgb* pixel = bits_ + static_cast<ptrdiff_t>(top) * stride_ + x;
        for (int y = top; y <= bottom; ++y, pixel += stride_)
            *pixel = pixel_;
    }

    QRgb* bits_;
    ptrdiff_t stride_;
    int width_;
    int height_;
    QRgb pixel_;
};

} // namespace

void DrawTraceFast(QImage& image, const std::vector<QPoint>& points, const QColor& colour) {
    std::vector<QLine> rest;
    if (image.format() == QImage::Format_RGB32 && points.size() > 1) {
        TScanLines lines(image, colour.rgb());
        for (size_t i = 1; i < points.size(); ++i)
            if (!lines.Draw(points[i - 1], points[i]))
                rest.emplace_back(points[i - 1], points[i]);
    } else {
        for (size_t i = 1; i < points.size(); ++i)
            rest.emplace_back(points[i - 1], points[i]);
    }
    if (rest.empty())
        return;
    QPainter painter(&image);
    painter.setPen(TracePen(colour));
    painter.drawLines(rest.data(), static_cast<int>(rest.size()));
}

void DrawTraceReference(QImage& image, const std::vector<QPoint>& points, const QColor& colour) {
    QPainter painter(&image);
    painter.setPen(TracePen(colour));
    for (size_t i = 1; i < points.size(); ++i)
        painter.drawLine(points[i - 1], points[i]);
}

} // namespace tq::ui
