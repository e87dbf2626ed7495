#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <vector>

namespace tq::ui {

// Draws the segments between consecutive points of a trace exactly as QPainter::drawLine
// draws each with a solid one-pixel pen of colour. A waveform's columns are mostly
// segments one column wide or reaching into the next column; on a 32-bit RGB picture those
// are written straight into its scan lines, and the rest go to QPainter in one batch.
void DrawTraceFast(QImage& image, const std::vector<QPoint>& points, const QColor& colour);
// The same drawing with one QPainter::drawLine per segment: what the fast one must match.
void DrawTraceReference(QImage& image, const std::vector<QPoint>& points, const QColor& colour);

} // namespace tq::ui
