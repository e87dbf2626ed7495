/*
 * Makes the program's custom mouse cursors: I-beams, either bare or marked L or R, and arrows
 * carrying a paste sign (+, M, O or N). ProgramCursor builds them all into a static map on its
 * first call and hands out references into it.
 */
#include "ui/shell/Cursors.h"

#include <QPainter>
#include <QPixmap>
#include <map>

namespace tq::ui {
namespace {

// A thin I-beam, optionally with an "L"/"R" mark for a single channel.
QCursor Beam(const QString& mark) {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // White 3-pixel strokes go first and black 1-pixel strokes over them, so the beam keeps a
    // light outline on dark backgrounds.
    for (const auto& [colour, offset] : {std::pair{QColor(Qt::white), 1}, std::pair{QColor(Qt::black), 0}}) {
        painter.setPen(QPen(colour, offset ? 3 : 1));
        painter.drawLine(15, 4, 15, 27);
        painter.drawLine(12, 4, 18, 4);
        painter.drawLine(12, 27, 18, 27);
    }
    if (!mark.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(10);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(19, 2, 12, 12), Qt::AlignCenter, mark);
    }
    // The hotspot (15, 15) sits on the beam's stem, midway between its serifs at 4 and 27.
    return QCursor(picture, 15, 15);
}

// An arrow with a small page and a sign telling what a drop does.
QCursor DropArrow(const QString& sign) {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPolygon arrow({{0, 0}, {0, 16}, {4, 12}, {7, 19}, {9, 18}, {6, 11}, {11, 11}});
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawPolygon(arrow);
    painter.drawRect(13, 14, 16, 14);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(13, 14, 17, 15), Qt::AlignCenter, sign);
    // The hotspot is the arrow's tip at (0, 0).
    return QCursor(picture, 0, 0);
}

} // namespace

const QCursor& ProgramCursor(TCursorId id) {
    static const std::map<TCursorId, QCursor> cursors = {
        {TCursorId::TqBeam, Beam({})},
        {TCursorId::BeamLeft, Beam("L")},
        {TCursorId::BeamRight, Beam("R")},
        {TCursorId::PasteInsert, DropArrow("+")},
        {TCursorId::PasteMix, DropArrow("M")},
        {TCursorId::PasteOverwrite, DropArrow("O")},
        {TCursorId::PasteNew, DropArrow("N")},
    };
    // at throws std::out_of_range for an id missing from the map; because the map holds pixmaps,
    // the first call needs a QGuiApplication to exist.
    return cursors.at(id);
}

} // namespace tq::ui
