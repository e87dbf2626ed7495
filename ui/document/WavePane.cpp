/*
 * The widgets inside a document window: the two wave panes, the time ruler and the level ruler,
 * plus TfmAudio::ComposedPane, which the panes paint. Each widget keeps a reference to its
 * TfmAudio and reads the document state from it when painting. The panes send mouse, drag and
 * pop-up events back to it, tagging mouse events 0 for press, 1 for move, 2 for release and 3 for
 * double-click. A pane's picture is the clean waveform, copied and overlaid with selection, cursor
 * and play line on every paint, so moving these never redraws the waveform.
 */
#include "ui/document/WavePane.h"

#include "engine/document/TimeFormat.h"
#include "engine/shell/Settings.h"
#include "ui/document/TfmAudio.h"
#include "ui/document/WaveformRenderer.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace tq::ui {
namespace {

// Cursor mark of style 1: a line with a small triangle at each end made of three short
// lines; the top or bottom triangle is left out where the mark runs on into the other
// pane (stereo with both channels in focus).
void DrawCursorMark(QPainter& painter, int x, int height, bool top, bool bottom) {
    const int y0 = top ? 3 : 0;
    const int y1 = bottom ? height - 3 : height;
    painter.drawLine(x, y0, x, y1);
    // Row i runs from x-3+i to x+4-i, so each triangle is 8 pixels wide at the pane's edge and 4
    // pixels wide at its third row; the line itself stops 3 rows short of a drawn triangle.
    for (int i = 0; i < 3; ++i) {
        if (top)
            painter.drawLine(x - 3 + i, i, x + 4 - i, i);
        if (bottom)
            painter.drawLine(x - 3 + i, height - 1 - i, x + 4 - i, height - 1 - i);
    }
}

// Pane 0 shows the left channel and pane 1 the right; each is in focus unless the channel is the
// other side alone.
bool PaneInFocus(uint8_t channel, int pane) {
    return pane == 0 ? channel != kChannelRight : channel != kChannelLeft;
}

} // namespace

QImage TfmAudio::ComposedPane(int pane) const {
    // A copy, so the overlays never reach the clean picture kept for the next paint.
    QImage image = CleanPicture(pane).copy();
    if (image.isNull() || !store_)
        return image;
    QPainter painter(&image);
    const TSelRegion& sel = state_.Selection();
    // Overlays go on in pane pixels; the painter maps them onto the picture's finer ones.
    const int height = static_cast<int>(std::lround(image.deviceIndependentSize().height()));
    // Mono is tested as the left channel, so only pane 0 gets the selection.
    if (sel.Exists && PaneInFocus(state_.IsStereo() ? sel.Channel : kChannelLeft, pane)) {
        // min and max give a positive width when the selection was made leftwards, with End before
        // Start.
        const auto x0 = state_.SampleToX(std::min(sel.Start, sel.End));
        const auto x1 = state_.SampleToX(std::max(sel.Start, sel.End));
        painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        painter.fillRect(QRect(static_cast<int>(x0), 0, static_cast<int>(x1 - x0), height), kSelectionColour);
    }
    // Cursor and play line: the pen ANDed with the inverted background, so they show on
    // black, on the waveform and on the selection alike.
    painter.setCompositionMode(QPainter::RasterOp_SourceAndNotDestination);
    painter.setPen(QPen(kCursorColour, 1));
    const int x = static_cast<int>(state_.SampleToX(state_.Cursor()));
    if (Cfg().CursorStyle == 0) {
        painter.drawLine(x, 0, x, height);
    } else {
        // In stereo with both channels in focus, the mark runs across both panes: pane 0 draws
        // only its top triangle and pane 1 only its bottom one.
        const bool across = state_.IsStereo() && state_.ChannelFocus() == kChannelBoth;
        DrawCursorMark(painter, x, height, !across || pane == 0, !across || pane == 1);
    }
    if (ShowsPlayLine()) {
        const int play = static_cast<int>(state_.SampleToX(playPosition_));
        painter.drawLine(play, 0, play, height);
    }
    return image;
}

TWavePane::TWavePane(TfmAudio& owner, int pane, QWidget* parent) : QWidget(parent), owner_(owner), pane_(pane) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking lets moves made without a pressed button reach PaneMouse.
    setMouseTracking(true);
    setAcceptDrops(true);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void TWavePane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QImage image = owner_.ComposedPane(pane_);
    if (image.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(0, 0, image);
}

void TWavePane::resizeEvent(QResizeEvent*) { update(); }

void TWavePane::mousePressEvent(QMouseEvent* event) {
    // A right press opens the pane pop-up and never reaches PaneMouse.
    if (event->button() == Qt::RightButton) {
        owner_.PanePopup()->popup(event->globalPosition().toPoint());
        return;
    }
    owner_.PaneMouse(pane_, event, 0);
}
void TWavePane::mouseMoveEvent(QMouseEvent* event) { owner_.PaneMouse(pane_, event, 1); }
void TWavePane::mouseReleaseEvent(QMouseEvent* event) { owner_.PaneMouse(pane_, event, 2); }
void TWavePane::mouseDoubleClickEvent(QMouseEvent* event) { owner_.PaneMouse(pane_, event, 3); }

void TWavePane::dragEnterEvent(QDragEnterEvent* event) {
    if (owner_.AcceptsDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TWavePane::dragMoveEvent(QDragMoveEvent* event) {
    if (owner_.AcceptsDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TWavePane::dropEvent(QDropEvent* event) { owner_.PaneDrop(pane_, event); }

TTimeRuler::TTimeRuler(TfmAudio& owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

void TTimeRuler::contextMenuEvent(QContextMenuEvent* event) { owner_.RulerPopup()->popup(event->globalPos()); }

void TTimeRuler::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const TDocumentState& state = owner_.State();
    const int64_t length = state.ViewLength();
    if (!owner_.HasData() || length <= 0 || state.SampleCount() <= 0)
        return;
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    const int width = this->width();
    const int32_t rate = std::max(1, state.GetData().SampleRate);
    // Draws nine minor ticks at tenths of step s from base, leftwards for sign -1: with s at 1000
    // they fall at offsets 900, 800 ... 100, rounded to whole samples.
    const auto minorTicks = [&](int64_t base, int64_t s, int sign) {
        for (int n = 9; n >= 1; --n) {
            const auto offset = static_cast<int64_t>(std::nearbyint(static_cast<double>(s) * n / 10));
            const auto x = static_cast<int>(state.SampleToX(base + sign * offset, width));
            painter.drawLine(x, 1, x, 3);
        }
    };
    const int64_t s = TimeRulerStep(length);
    // Rounds the view start down to a multiple of s, e.g. 2500 to 2000 when s is 1000, so the
    // minor ticks before the first visible major tick are drawn too.
    int64_t g = state.ViewStart() / s * s;
    while (g < state.ViewEnd()) {
        const auto x = static_cast<int>(state.SampleToX(g, width));
        painter.drawLine(x, 1, x, 6);
        const std::string label = PositionText(g, state.TimeFormat(), rate, length, state.ZoomLevel());
        painter.drawText(QPoint(x, 6 + painter.fontMetrics().ascent()), QString::fromStdString(label));
        minorTicks(g, s, -1);
        g += s;
    }
    // The loop draws minor ticks only before each major tick; this call fills the gap after the
    // last one.
    minorTicks(g - s, s, +1);
}

TLevelRuler::TLevelRuler(TfmAudio& owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

void TLevelRuler::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    const int width = this->width();
    const int height = this->height();
    const int percents[7] = {75, 50, 25, 0, -25, -50, -75};
    for (int i = 1; i <= 7; ++i) {
        // Seven major ticks at eighths of the height, with i 4 at 0 %: at height 160 they fall at
        // 20, 40 ... 140.
        const int y = static_cast<int>(std::nearbyint(i / 8.0 * height));
        painter.drawLine(width - 6, y, width - 2, y);
        // Up to 120 pixels tall, only the even ticks (50, 0, -50) get labels.
        if (height > 120 || i % 2 == 0) {
            const QString label = QString::fromStdString(LevelLabel(percents[i - 1], owner_.State().LevelSteps()));
            const QRect box(0, y - 8, width - 10, 12);
            painter.drawText(box, Qt::AlignRight | Qt::AlignTop, label);
        }
    }
    for (int j = 1; j <= 8; ++j) {
        // Minor ticks sit half an eighth above each eighth: at height 160 they fall at 10, 30 ...
        // 150.
        const int y = static_cast<int>(std::nearbyint(j / 8.0 * height)) - height / 16;
        painter.drawLine(width - 4, y, width - 2, y);
    }
}

} // namespace tq::ui
