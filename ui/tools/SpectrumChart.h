#pragma once

#include "engine/tools/FftSettings.h"
#include "engine/tools/Spectrum.h"
#include "engine/tools/SpectrumAxes.h"

#include <QWidget>

class QMenu;

namespace tq::ui {

// One channel's spectrum: levels in decibels over frequency, drawn as lines, a filled
// graph or bars in red, the level axis fixed from -120 dB. The user drags a rectangle to
// zoom the frequency axis, drags with Ctrl to scroll it, and has "Zoom out full" and
// "Show notes" in the pop-up menu.
class TSpectrumChart : public QWidget {
    Q_OBJECT
public:
    explicit TSpectrumChart(QWidget* parent = nullptr);

    void SetChannel(const TChannelSpectrum& channel, float frequencyStep);
    void Clear();
    void SetStyle(TSpectrumStyle style);
    void SetLogarithmic(bool logarithmic);
    void ZoomOutFull();
    const TFrequencyAxis& Axis() const { return axis_; }
    const TChannelSpectrum& Channel() const { return channel_; }
    QAction* ShowNotesAction() const { return showNotes_; }
    // The plotting rectangle in the widget's coordinates.
    QRectF PlotRect() const;

    static constexpr double kLevelTop = 10;

signals:
    void PointerMoved(double frequency, double level);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    double LevelToY(double level, const QRectF& plot) const;
    double YToLevel(double y, const QRectF& plot) const;
    void DrawAxes(QPainter& painter, const QRectF& plot) const;
    void DrawSeries(QPainter& painter, const QRectF& plot) const;
    QPolygonF ColumnPeaks(const QRectF& plot) const;
    QList<QLineF> FillColumns(const QPolygonF& points, const QRectF& plot) const;

    TChannelSpectrum channel_;
    float step_ = 0;
    TSpectrumStyle style_ = TSpectrumStyle::FilledGraph;
    TFrequencyAxis axis_;
    // The zoom rectangle being dragged, in columns; pressColumn_ < 0 when none.
    double pressColumn_ = -1;
    double currentColumn_ = -1;
    bool rectangleDrawn_ = false;
    double lastFrequency_ = 0; // for Ctrl-drag scrolling
    QMenu* menu_ = nullptr;
    QAction* showNotes_ = nullptr;
};

} // namespace tq::ui
