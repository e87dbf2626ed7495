/*
 * Builds the icons of main-window commands. Names in a fixed map get the platform style's standard
 * icon, other known names get a picture painted by code, and unknown names get an empty icon. The
 * painted pictures come from a lazily built map of drawing functions that share a few helpers and
 * colours, and Render paints each one at a given scale of kCommandIconSize. WithDisabledLook then
 * pairs every size with a greyed, faded copy registered for QIcon::Disabled, so both sources end
 * in the same icon shape.
 */
#include "ui/shell/CommandIcons.h"

#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <cmath>
#include <functional>

namespace tq::ui {
namespace {

// Every picture is drawn on a 20 x 20 grid and rendered at one and two times that size.
using TDrawing = std::function<void(QPainter&)>;

// Shared palette: kInk for outlines, kWave for waveform strokes, kAccent mostly for arrows and
// badges, kPaper for fills that must hide what lies beneath, and kBoard for the clipboard.
const QColor kInk(48, 48, 48);
const QColor kWave(0, 150, 0);
const QColor kAccent(30, 90, 200);
const QColor kPaper(250, 250, 250);
const QColor kBoard(176, 124, 64);

// Round caps and joins keep short strokes on the small grid from ending in hard corners; width is
// in grid units and doubles with the painter's scale at 2x.
QPen Ink(qreal width = 1.5, const QColor& colour = kInk) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A magnifying glass in the upper left with a sign (+, - or nothing) in its lens.
void Magnifier(QPainter& p, int sign) {
    // The lens is filled with kPaper, so anything drawn before it, such as the blue selection in
    // acZoomSelected, is hidden inside the lens.
    p.setPen(Ink(1.8));
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
    p.drawLine(QPointF(12, 12), QPointF(17.5, 17.5));
    p.setPen(Ink(1.6));
    // Sign 0 leaves the lens empty, a negative sign draws only the bar, and a positive sign draws
    // the bar and the upright.
    if (sign != 0)
        p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
    if (sign > 0)
        p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
}

// A double arrow along the bottom (time) or the left edge (level).
void DoubleArrow(QPainter& p, bool horizontal) {
    p.setPen(Ink(1.4, kAccent));
    // at swaps the coordinates in the vertical case, so one set of numbers draws both arrows:
    // horizontal runs x 1.5 to 11.5 at y 18.5, and vertical runs y 1.5 to 11.5 at x 1.5.
    const auto at = [horizontal](qreal along, qreal across) {
        return horizontal ? QPointF(along, across) : QPointF(across, along);
    };
    const qreal line = horizontal ? 18.5 : 1.5;
    const qreal from = 1.5;
    const qreal to = 11.5;
    p.drawLine(at(from, line), at(to, line));
    // Each head is two 2.5-unit strokes at 45 degrees back from an end.
    p.drawLine(at(from, line), at(from + 2.5, line - 2.5));
    p.drawLine(at(from, line), at(from + 2.5, line + 2.5));
    p.drawLine(at(to, line), at(to - 2.5, line - 2.5));
    p.drawLine(at(to, line), at(to - 2.5, line + 2.5));
}

// Samples the sine every 0.5 units from left to right, with the phase running from 0 to cycles
// times 2π across the width; y is subtracted because the y axis points down. For example, Wave(p,
// 2, 18, 10, 5, 3) gives 33 points, and at x = 2 + 16/12 the phase is π/2, so y = 10 − 5 = 5, a
// crest.
void Wave(QPainter& p, qreal left, qreal right, qreal middle, qreal amplitude, qreal cycles) {
    QPainterPath path;
    for (qreal x = left; x <= right + 0.01; x += 0.5) {
        const qreal y = middle - amplitude * std::sin((x - left) / (right - left) * cycles * 2 * M_PI);
        // x starts exactly at left, so only the first sample opens the path.
        if (x == left)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    // With no brush the open path is only stroked, using whatever pen the caller set.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void Page(QPainter& p, const QRectF& box) {
    p.setPen(Ink(1.2));
    p.setBrush(kPaper);
    p.drawRect(box);
    // Rules fall every 2.5 units from top + 3 while above bottom − 1. For QRectF(2.5, 1.5, 10, 12)
    // the bottom is 13.5, so rules fall at 4.5, 7, 9.5 and 12, each running from x 4.5 to 10.5.
    for (qreal y = box.top() + 3; y < box.bottom() - 1; y += 2.5)
        p.drawLine(QPointF(box.left() + 2, y), QPointF(box.right() - 2, y));
}

// The clipboard every paste starts from: a board with its clip and a sheet.
void Clipboard(QPainter& p) {
    p.setPen(Ink(1.2));
    p.setBrush(kBoard);
    p.drawRoundedRect(QRectF(2.5, 3, 12, 15.5), 1.5, 1.5);
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 5.5, 8, 11));
    p.setBrush(QColor(120, 120, 120));
    // The clip is drawn last so it overlaps the board's top edge.
    p.drawRoundedRect(QRectF(6, 1.5, 5, 3), 1, 1);
}

// The badge of a paste in the lower right corner.
void Badge(QPainter& p, const QColor& colour) {
    p.setPen(Ink(1.1));
    p.setBrush(colour);
    p.drawEllipse(QPointF(14.5, 14.5), 5, 5);
    // Ends with a white pen set, because callers draw their sign right after Badge and rely on it
    // being white on the coloured disc.
    p.setPen(Ink(1.6, Qt::white));
}

const QMap<QString, TDrawing>& Drawings() {
    // Built once on first use. Each entry paints in 20-unit coordinates and may leave pen, brush
    // and transform changed, since Render gives every drawing a fresh painter.
    static const QMap<QString, TDrawing> drawings = {
        {"acTimeZoomIn",
         [](QPainter& p) {
             Magnifier(p, 1);
             DoubleArrow(p, true);
         }},
        {"acTimeZoomOut",
         [](QPainter& p) {
             Magnifier(p, -1);
             DoubleArrow(p, true);
         }},
        {"acVerticalZoomIn",
         [](QPainter& p) {
             // Shifts the magnifier 2 units right so its lens, whose left edge is at 2.5, clears
             // the vertical arrow at x 1.5; the shift is then undone so the arrow uses plain
             // coordinates.
             p.translate(2, 0);
             Magnifier(p, 1);
             p.translate(-2, 0);
             DoubleArrow(p, false);
         }},
        {"acVerticalZoomOut",
         [](QPainter& p) {
             p.translate(2, 0);
             Magnifier(p, -1);
             p.translate(-2, 0);
             DoubleArrow(p, false);
         }},
        {"acZoomOutFull",
         [](QPainter& p) {
             p.setPen(Ink(1.2, kWave));
             Wave(p, 2, 18, 10, 5, 3);
             p.setPen(Ink(1.6));
             p.drawLine(QPointF(1, 3), QPointF(1, 17));
             p.drawLine(QPointF(19, 3), QPointF(19, 17));
             p.setPen(Ink(1.4, kAccent));
             p.drawLine(QPointF(3, 18.5), QPointF(17, 18.5));
         }},
        {"acZoomSelected",
         [](QPainter& p) {
             p.fillRect(QRectF(3, 2, 9, 12), QColor(120, 160, 240));
             Magnifier(p, 0);
         }},
        {"acFrequencyAnalyser",
         [](QPainter& p) {
             const qreal heights[] = {6, 12, 15, 10, 13, 7, 4};
             p.setPen(Qt::NoPen);
             // Bars stand on y 18 at x = 2 + 2.4·i and are 1.8 wide, so the last one (i = 6) spans
             // 16.4 to 18.2. Even indices use kAccent and odd ones kWave.
             for (int i = 0; i < 7; ++i)
                 p.fillRect(QRectF(2 + i * 2.4, 18 - heights[i], 1.8, heights[i]), i % 2 ? kWave : kAccent);
             p.setPen(Ink(1.2));
             p.drawLine(QPointF(1, 18.5), QPointF(19, 18.5));
         }},
        {"acToneGenerator",
         [](QPainter& p) {
             p.setPen(Ink(1.8, kWave));
             Wave(p, 1.5, 18.5, 10, 6.5, 2);
         }},
        {"acNoiseGenerator",
         [](QPainter& p) {
             const qreal ys[] = {10, 4, 13, 7, 16, 5, 12, 3, 15, 8, 11, 6, 14, 9};
             QPainterPath path(QPointF(1.5, ys[0]));
             // Fourteen points 1.3 apart span x 1.5 to 18.4.
             for (int i = 1; i < 14; ++i)
                 path.lineTo(1.5 + i * 1.3, ys[i]);
             p.setPen(Ink(1.3, kWave));
             p.drawPath(path);
         }},
        {"acDTMF",
         [](QPainter& p) {
             p.setPen(Ink(1.0));
             p.setBrush(QColor(210, 210, 210));
             // A 4 × 3 keypad of keys 4 × 3.5 units, at x 3, 8, 13 and y 1.5, 6, 10.5, 15,
             // reaching 17 across and 18.5 down.
             for (int row = 0; row < 4; ++row)
                 for (int column = 0; column < 3; ++column)
                     p.drawRoundedRect(QRectF(3 + column * 5, 1.5 + row * 4.5, 4, 3.5), 0.8, 0.8);
         }},
        {"acTTS",
         [](QPainter& p) {
             QPainterPath bubble;
             bubble.addRoundedRect(QRectF(1.5, 2, 17, 11), 3, 3);
             bubble.moveTo(5, 13);
             bubble.lineTo(4, 18);
             bubble.lineTo(10, 13);
             p.setPen(Ink(1.3));
             p.setBrush(kPaper);
             // simplified() merges the tail subpath with the rounded rectangle into one outline,
             // so no border is stroked across the tail's join.
             p.drawPath(bubble.simplified());
             p.setPen(Ink(1.4, kWave));
             Wave(p, 4, 16, 7.5, 2.5, 2);
         }},
        {"acCopy",
         [](QPainter& p) {
             Page(p, QRectF(2.5, 1.5, 10, 12));
             // The front page is drawn second, so its paper fill hides the back page's rules
             // beneath it.
             Page(p, QRectF(7.5, 6.5, 10, 12));
         }},
        {"acCut",
         [](QPainter& p) {
             p.setPen(Ink(1.5));
             p.drawLine(QPointF(5, 2), QPointF(13, 13));
             p.drawLine(QPointF(15, 2), QPointF(7, 13));
             // With no brush, the scissor handles stay open rings.
             p.setBrush(Qt::NoBrush);
             p.setPen(Ink(1.6, QColor(190, 40, 40)));
             p.drawEllipse(QPointF(5.5, 15.5), 3, 3);
             p.drawEllipse(QPointF(14.5, 15.5), 3, 3);
         }},
        {"acPasteNew",
         [](QPainter& p) {
             Clipboard(p);
             p.setPen(Ink(1.1));
             p.setBrush(kPaper);
             QPainterPath sheet;
             // A sheet with a folded corner: the slanted edge from (16, 9.5) to (19, 12.5) and the
             // two lines drawn after it form the fold.
             sheet.moveTo(11, 9.5);
             sheet.lineTo(16, 9.5);
             sheet.lineTo(19, 12.5);
             sheet.lineTo(19, 19);
             sheet.lineTo(11, 19);
             sheet.closeSubpath();
             p.drawPath(sheet);
             p.drawLine(QPointF(16, 9.5), QPointF(16, 12.5));
             p.drawLine(QPointF(16, 12.5), QPointF(19, 12.5));
         }},
        {"acPasteInsert",
         [](QPainter& p) {
             Clipboard(p);
             Badge(p, kAccent);
             p.drawLine(QPointF(14.5, 11.5), QPointF(14.5, 17.5));
             p.drawLine(QPointF(12, 15), QPointF(14.5, 17.5));
             p.drawLine(QPointF(17, 15), QPointF(14.5, 17.5));
         }},
        {"acPasteMix",
         [](QPainter& p) {
             Clipboard(p);
             Badge(p, kWave);
             p.drawLine(QPointF(11.5, 14.5), QPointF(17.5, 14.5));
             p.drawLine(QPointF(14.5, 11.5), QPointF(14.5, 17.5));
         }},
        {"acPasteOverwrite",
         [](QPainter& p) {
             Clipboard(p);
             Badge(p, QColor(200, 70, 40));
             p.drawLine(QPointF(11.5, 13), QPointF(17.5, 13));
             p.drawLine(QPointF(11.5, 16), QPointF(17.5, 16));
         }},
        {"acInsSilence",
         [](QPainter& p) {
             // Two single-cycle waves at the ends are joined by a flat line at the centre level,
             // and accent bars mark the edges of the inserted gap.
             p.setPen(Ink(1.3, kWave));
             Wave(p, 1, 6, 10, 6, 1);
             Wave(p, 14, 19, 10, 6, 1);
             p.drawLine(QPointF(6, 10), QPointF(14, 10));
             p.setPen(Ink(1.3, kAccent));
             p.drawLine(QPointF(7, 2), QPointF(7, 18));
             p.drawLine(QPointF(13, 2), QPointF(13, 18));
         }},
        {"acMute",
         [](QPainter& p) {
             QPainterPath speaker;
             speaker.moveTo(2, 7.5);
             speaker.lineTo(5.5, 7.5);
             speaker.lineTo(10, 3.5);
             speaker.lineTo(10, 16.5);
             speaker.lineTo(5.5, 12.5);
             speaker.lineTo(2, 12.5);
             speaker.closeSubpath();
             p.setPen(Ink(1.2));
             p.setBrush(QColor(120, 120, 120));
             p.drawPath(speaker);
             p.setPen(Ink(1.8, QColor(200, 40, 40)));
             p.drawLine(QPointF(12.5, 7), QPointF(18, 13));
             p.drawLine(QPointF(18, 7), QPointF(12.5, 13));
         }},
        {"acTags",
         [](QPainter& p) {
             QPainterPath tag;
             tag.moveTo(2, 3);
             tag.lineTo(10, 3);
             tag.lineTo(18, 11);
             tag.lineTo(10, 19);
             tag.lineTo(2, 11);
             tag.closeSubpath();
             p.setPen(Ink(1.3));
             p.setBrush(QColor(240, 200, 90));
             p.drawPath(tag);
             p.setBrush(kPaper);
             p.drawEllipse(QPointF(6, 7), 1.6, 1.6);
         }},
        {"acRecord",
         [](QPainter& p) {
             p.setPen(Ink(1.0, QColor(120, 0, 0)));
             p.setBrush(QColor(220, 30, 30));
             p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
         }},
        {"acPlayFromStart",
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawRect(QRectF(3, 4, 2.5, 12));
             p.drawPolygon(QPolygonF({QPointF(8, 4), QPointF(17, 10), QPointF(8, 16)}));
         }},
    };
    return drawings;
}

// painter.scale maps the 20-unit grid onto the pixmap: scale 2 gives a 40 × 40 pixmap with every
// coordinate and pen width doubled.
QPixmap Render(const TDrawing& draw, int scale) {
    QPixmap pixmap(kCommandIconSize * scale, kCommandIconSize * scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    draw(painter);
    return pixmap;
}

// Grey and faint: a command that cannot run must look so, whatever the picture's colours.
QPixmap Disabled(const QPixmap& normal) {
    // Converting to Format_ARGB32 gives straight, not premultiplied, QRgb words, so colour and
    // alpha can be rewritten independently.
    QImage image = normal.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Grey is squeezed into 128..213 (black gives 128, white 128 + 85), and alpha is cut
            // to two fifths, so an opaque 255 becomes 102 and transparent pixels stay transparent.
            const int grey = 128 + qGray(line[x]) / 3;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 2 / 5);
        }
    }
    return QPixmap::fromImage(image);
}

QIcon WithDisabledLook(const QList<QPixmap>& pixmaps) {
    QIcon icon;
    // Each size gets both a normal and a disabled pixmap, so QIcon can pick the 1× or 2× copy in
    // either mode.
    for (const QPixmap& pixmap : pixmaps) {
        icon.addPixmap(pixmap, QIcon::Normal);
        icon.addPixmap(Disabled(pixmap), QIcon::Disabled);
    }
    return icon;
}

} // namespace

QIcon CommandIcon(const QStyle& style, const QString& name) {
    static const QMap<QString, QStyle::StandardPixmap> standard = {
        {"acNew", QStyle::SP_FileIcon},
        {"acOpen", QStyle::SP_DialogOpenButton},
        {"acClose", QStyle::SP_DialogCloseButton},
        {"acSave", QStyle::SP_DialogSaveButton},
        {"acSaveAs", QStyle::SP_DriveFDIcon},
        {"acUndo", QStyle::SP_ArrowBack},
        {"acRedo", QStyle::SP_ArrowForward},
        {"acDelete", QStyle::SP_TrashIcon},
        {"acPlay", QStyle::SP_MediaPlay},
        {"acPause", QStyle::SP_MediaPause},
        {"acStop", QStyle::SP_MediaStop},
        {"acGoToStart", QStyle::SP_MediaSkipBackward},
        {"acGotoEnd", QStyle::SP_MediaSkipForward},
        {"acRewind", QStyle::SP_MediaSeekBackward},
        {"acFastforward", QStyle::SP_MediaSeekForward},
        {"acFitvertically", QStyle::SP_TitleBarMaxButton},
    };
    // The standard map is checked first, so a name found in it never reaches the drawings.
    if (standard.contains(name)) {
        const QIcon icon = style.standardIcon(standard.value(name));
        // Takes the style icon at 20 and 40 pixels, matching the sizes of the drawn pictures.
        return WithDisabledLook({icon.pixmap(kCommandIconSize), icon.pixmap(2 * kCommandIconSize)});
    }
    const auto drawing = Drawings().find(name);
    // An unknown name gives a null QIcon, the empty result the header promises.
    if (drawing == Drawings().end())
        return {};
    return WithDisabledLook({Render(*drawing, 1), Render(*drawing, 2)});
}

} // namespace tq::ui
