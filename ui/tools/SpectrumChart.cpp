/*
 * Paints one channel's spectrum and handles zooming and scrolling of its frequency axis.
 * SetChannel stores the levels and the bin spacing and sets the axis range. paintEvent computes
 * PlotRect and draws the axes, then draws the series clipped to the plot: ColumnPeaks reduces the
 * bins to one point per device column, DrawSeries draws them in the chosen style, and the filled
 * style uses FillColumns. The mouse handlers share pressColumn_, currentColumn_, rectangleDrawn_
 * and lastFrequency_. A press records the start, a move either scrolls (with Ctrl) or stretches
 * the zoom rectangle, and the release zooms to that rectangle and resets the state.
 */
#include "ui/tools/SpectrumChart.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace tq::ui {
namespace {

const QColor kSeriesColour(Qt::red);

QString TickLabel(double value) {
    // Values of 1000 and above get a "k" suffix, with 4 significant digits: 1500 gives "1.5k",
    // 22050 gives "22.05k" and 440 stays "440".
    return value >= 1000 ? QString::number(value / 1000, 'g', 4) + "k" : QString::number(value, 'g', 4);
}

} // namespace

TSpectrumChart::TSpectrumChart(QWidget* parent) : QWidget(parent) {
    // Mouse tracking delivers move events without a pressed button, so PointerMoved follows the
    // pointer at any time.
    setMouseTracking(true);
    setMinimumSize(200, 90);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    menu_ = new QMenu(this);
    connect(menu_->addAction("Zoom out full"), &QAction::triggered, this, &TSpectrumChart::ZoomOutFull);
    showNotes_ = menu_->addAction("Show notes");
    showNotes_->setCheckable(true);
    showNotes_->setChecked(true);
}

void TSpectrumChart::SetChannel(const TChannelSpectrum& channel, float frequencyStep) {
    channel_ = channel;
    step_ = frequencyStep;
    // Bin i sits at frequency step × (i + 1), so the data runs from one step up to step × count.
    // For example, 10 Hz steps over 1024 bins give 10 to 10240. An empty channel leaves the axis
    // range as it was.
    if (!channel_.Levels.empty())
        axis_.SetDataRange(frequencyStep, frequencyStep * static_cast<double>(channel_.Levels.size()));
    update();
}

void TSpectrumChart::Clear() {
    // Clearing the data leaves the axis zoom unchanged.
    channel_ = {};
    update();
}

void TSpectrumChart::SetStyle(TSpectrumStyle style) {
    style_ = style;
    update();
}

void TSpectrumChart::SetLogarithmic(bool logarithmic) {
    axis_.SetLogarithmic(logarithmic);
    update();
}

void TSpectrumChart::ZoomOutFull() {
    axis_.ZoomOutFull();
    update();
}

QRectF TSpectrumChart::PlotRect() const {
    const QFontMetricsF metrics(font());
    // The left margin fits a "-120 " tick label plus one line height for the rotated "db" title.
    // The right margin leaves room for the last frequency label to overhang.
    const double left = metrics.horizontalAdvance("-120 ") + metrics.height();
    const double bottom = metrics.height() * 1.5;
    return QRectF(left, metrics.height() / 2, width() - left - metrics.horizontalAdvance("00k"),
                  height() - bottom - metrics.height() / 2);
}

double TSpectrumChart::LevelToY(double level, const QRectF& plot) const {
    // A linear map: kLevelTop lands on the plot's top and kLevelAxisMinimum on its bottom. For
    // example, with a minimum of -120 and a 130-pixel plot, -50 dB lands 60 pixels below the top.
    return plot.top() + (kLevelTop - level) / (kLevelTop - kLevelAxisMinimum) * plot.height();
}

double TSpectrumChart::YToLevel(double y, const QRectF& plot) const {
    // The inverse of LevelToY, used to report the level under the pointer.
    return kLevelTop - (y - plot.top()) / plot.height() * (kLevelTop - kLevelAxisMinimum);
}

void TSpectrumChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF plot = PlotRect();
    // A widget too small to leave more than one pixel of plot draws nothing but its background.
    if (plot.width() <= 1 || plot.height() <= 1)
        return;
    DrawAxes(painter, plot);
    painter.save();
    // Clipping keeps the series and the zoom rectangle inside the frame. save and restore make
    // sure the clip does not outlive the series.
    painter.setClipRect(plot);
    DrawSeries(painter, plot);
    if (rectangleDrawn_) {
        painter.setPen(QPen(palette().color(QPalette::Text), 0, Qt::DashLine));
        painter.setBrush(QColor(0, 0, 255, 40));
        // min and max let the rectangle be dragged in either direction; it always spans the full
        // plot height.
        painter.drawRect(QRectF(QPointF(std::min(pressColumn_, currentColumn_), plot.top()),
                                QPointF(std::max(pressColumn_, currentColumn_), plot.bottom())));
    }
    painter.restore();
}

void TSpectrumChart::DrawAxes(QPainter& painter, const QRectF& plot) const {
    const QFontMetricsF metrics(font());
    const QColor grid = palette().color(QPalette::Mid);
    const QColor text = palette().color(QPalette::Text);
    painter.setPen(QPen(grid, 0, Qt::DotLine));
    for (double level : LinearTicks(kLevelAxisMinimum, kLevelTop,
                                    std::max(2, static_cast<int>(plot.height() / (metrics.height() * 2))))) {
        const double y = LevelToY(level, plot);
        painter.setPen(QPen(grid, 0, Qt::DotLine));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(text);
        painter.drawText(QRectF(0, y - metrics.height() / 2, plot.left() - 4, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(level));
    }
    // The number of frequency ticks is limited by how many labels of the width " 00000 " fit
    // across the plot.
    const int maxTicks = std::max(2, static_cast<int>(plot.width() / metrics.horizontalAdvance(" 00000 ")));
    // There are no frequency ticks until a channel has set the axis range.
    if (!channel_.Levels.empty())
        for (double frequency : axis_.Ticks(maxTicks)) {
            const double x = axis_.ToPixel(frequency, plot.left(), plot.width());
            painter.setPen(QPen(grid, 0, Qt::DotLine));
            painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
            painter.setPen(text);
            // Each label sits in an 80-pixel box centred on its tick, just below the plot.
            painter.drawText(QRectF(x - 40, plot.bottom() + 2, 80, metrics.height()),
                             Qt::AlignHCenter | Qt::AlignTop, TickLabel(frequency));
        }
    painter.setPen(text);
    painter.drawRect(plot);
    // The level axis title, upright along the left edge.
    painter.save();
    // Moving to the left margin and rotating by -90 degrees makes the title read from bottom to
    // top.
    painter.translate(metrics.height() * 0.8, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-30, -metrics.height(), 60, metrics.height()), Qt::AlignCenter, "db");
    painter.restore();
}

// The series at one point per device column, each the loudest bin that falls there, so a
// 32767-bin spectrum keeps every peak at any width and draws as fast as a short one.
QPolygonF TSpectrumChart::ColumnPeaks(const QRectF& plot) const {
    QPolygonF points;
    // This is one device pixel in logical units; a pixel ratio of 2 gives 0.5.
    const double pixel = 1.0 / std::max(1.0, devicePixelRatioF());
    for (size_t i = 0; i < channel_.Levels.size(); ++i) {
        const double frequency = step_ * static_cast<double>(i + 1);
        const double x = axis_.ToPixel(frequency, plot.left(), plot.width());
        // Bins beyond the plot by more than a pixel are skipped. Those just outside are kept, so
        // the line reaches the edge and clipping trims it.
        if (x < plot.left() - pixel || x > plot.right() + pixel)
            continue;
        const QPointF point(x, LevelToY(channel_.Levels[i], plot));
        // A bin less than one device pixel to the right of the last point is merged into that
        // point instead of adding a new one.
        if (!points.isEmpty() && x - points.back().x() < pixel) {
            // Screen y grows downwards, so the smaller y is the louder level; keeping it preserves
            // the peak of the merged bins.
            if (point.y() < points.back().y())
                points.back().setY(point.y());
            continue;
        }
        points << point;
    }
    return points;
}

void TSpectrumChart::DrawSeries(QPainter& painter, const QRectF& plot) const {
    const QPolygonF points = ColumnPeaks(plot);
    if (points.isEmpty())
        return;
    painter.setPen(QPen(kSeriesColour, 0));
    switch (style_) {
    case TSpectrumStyle::Lines:
        painter.drawPolyline(points);
        break;
    case TSpectrumStyle::FilledGraph:
        painter.drawLines(FillColumns(points, plot));
        painter.drawPolyline(points);
        break;
    case TSpectrumStyle::Bars: {
        // Few bins across a wide chart get wide bars; many get one line each.
        const double spacing = plot.width() / static_cast<double>(points.size());
        painter.setPen(QPen(kSeriesColour, std::max(1.0, spacing * 0.6), Qt::SolidLine, Qt::FlatCap));
        QList<QLineF> bars;
        for (const QPointF& point : points)
            bars << QLineF(point, QPointF(point.x(), plot.bottom()));
        painter.drawLines(bars);
        break;
    }
    }
}

// The area under the graph as one vertical line per device column, the level between two
// points interpolated: a polygon of a thousand edges costs the rasteriser far more.
QList<QLineF> TSpectrumChart::FillColumns(const QPolygonF& points, const QRectF& plot) const {
    QList<QLineF> columns;
    const double pixel = 1.0 / std::max(1.0, devicePixelRatioF());
    // Each pair of neighbouring points fills the columns from a up to just before b. For example,
    // with a at (0, 10) and b at (4, 30), the column at x = 2 starts at y = 20. The last point's
    // own column is added after the loop.
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const QPointF a = points[i];
        const QPointF b = points[i + 1];
        for (double x = a.x(); x < b.x(); x += pixel)
            columns << QLineF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()), x, plot.bottom());
    }
    if (!points.isEmpty())
        columns << QLineF(points.back(), QPointF(points.back().x(), plot.bottom()));
    return columns;
}

void TSpectrumChart::mousePressEvent(QMouseEvent* event) {
    const QRectF plot = PlotRect();
    // A press outside the plot or with another button leaves pressColumn_ at -1, so the drags that
    // follow do nothing.
    if (event->button() != Qt::LeftButton || !plot.contains(event->position()))
        return;
    pressColumn_ = currentColumn_ = event->position().x();
    // The frequency under the press is the anchor that Ctrl-drag scrolling measures from.
    lastFrequency_ = axis_.ToValue(event->position().x(), plot.left(), plot.width());
}

void TSpectrumChart::mouseMoveEvent(QMouseEvent* event) {
    const QRectF plot = PlotRect();
    const QPointF at = event->position();
    const double frequency = axis_.ToValue(at.x(), plot.left(), plot.width());
    if (plot.contains(at))
        emit PointerMoved(frequency, YToLevel(at.y(), plot));
    if (!(event->buttons() & Qt::LeftButton) || pressColumn_ < 0)
        return;
    if (event->modifiers() & Qt::ControlModifier) {
        // The axis scrolls by minus half the frequency moved under the pointer. The anchor is then
        // read again, because after the scroll the same pixel maps to a new frequency.
        axis_.Scroll(-(frequency - lastFrequency_) / 2);
        lastFrequency_ = axis_.ToValue(at.x(), plot.left(), plot.width());
        update();
        return;
    }
    if (!channel_.Levels.empty() && axis_.Contains(frequency)) {
        // The rectangle grows only while there is data and the pointer's frequency lies on the
        // axis; its edge is clamped to the plot.
        currentColumn_ = std::clamp(at.x(), plot.left(), plot.right());
        rectangleDrawn_ = true;
        update();
    }
}

void TSpectrumChart::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QRectF plot = PlotRect();
    // A click without a drag leaves both columns equal, so it does not zoom.
    if (rectangleDrawn_ && currentColumn_ != pressColumn_)
        axis_.Zoom(axis_.ToValue(pressColumn_, plot.left(), plot.width()),
                   axis_.ToValue(currentColumn_, plot.left(), plot.width()));
    // Resetting the columns to -1 marks that no drag is in progress.
    pressColumn_ = currentColumn_ = -1;
    rectangleDrawn_ = false;
    update();
}

void TSpectrumChart::contextMenuEvent(QContextMenuEvent* event) {
    // popup shows the menu at the pointer without waiting for a choice.
    menu_->popup(event->globalPos());
}

} // namespace tq::ui
