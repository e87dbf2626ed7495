#include "ui/document/TracePainter.h"

#include "UiFixture.h"

#include <gtest/gtest.h>

namespace tq::ui {
namespace {

const QColor kLime{0, 255, 0};

// Draws one segment on black both ways and expects the same pixels: drawn together, a
// pixel one of them adds or misses could hide under another segment's.
void ExpectSameSegment(QImage& fast, QImage& reference, QPoint from, QPoint to) {
    fast.fill(Qt::black);
    reference.fill(Qt::black);
    DrawTraceFast(fast, {from, to}, kLime);
    DrawTraceReference(reference, {from, to}, kLime);
    ASSERT_EQ(fast, reference) << "(" << from.x() << ", " << from.y() << ") to (" << to.x() << ", " << to.y()
                               << ") in " << fast.width() << " x " << fast.height();
}

TEST(TracePainter, EverySegmentWithinAColumnOrIntoTheNextAsQPainterDrawsIt) {
    test::App();
    QImage fast(3, 160, QImage::Format_RGB32);
    QImage reference = fast.copy();
    for (const int run : {0, 1})
        for (int from = 0; from < fast.height(); ++from)
            for (int to = 0; to < fast.height(); ++to)
                ExpectSameSegment(fast, reference, {1, from}, {1 + run, to});
}

// A tall picture on a scaled screen: the end of a long downward segment stays in the
// start's column for some lengths.
TEST(TracePainter, LongRisesAsQPainterDrawsThem) {
    test::App();
    QImage fast(2, 1300, QImage::Format_RGB32);
    QImage reference = fast.copy();
    for (int rise = 1; rise < 1290; ++rise) {
        ExpectSameSegment(fast, reference, {0, 3}, {1, 3 + rise});
        ExpectSameSegment(fast, reference, {0, 3 + rise}, {1, 3});
        ExpectSameSegment(fast, reference, {0, 5}, {0, 5 + rise});
    }
}

// Segments that leave the picture, run several columns or go left are QPainter's to clip
// and place, in one batch instead of one call each.
TEST(TracePainter, SegmentsOutsideTheColumnsOrThePictureAsQPainterDrawsThem) {
    test::App();
    QImage fast(4, 30, QImage::Format_RGB32);
    QImage reference = fast.copy();
    const int rows[] = {-5000, -2, -1, 0, 1, 14, 28, 29, 30, 31, 5000};
    for (const int x : {0, 3, 4})
        for (const int run : {-1, 0, 1, 2, 3})
            for (const int from : rows)
                for (const int to : rows)
                    ExpectSameSegment(fast, reference, {x, from}, {x + run, to});
}

TEST(TracePainter, WholeTracesOnEveryPictureFormat) {
    test::App();
    // Columns of a loud waveform as the walk makes them, with clipped peaks and a gap.
    std::vector<QPoint> points = {{0, 20}};
    for (int x = 0; x < 40; ++x) {
        points.emplace_back(x == 20 ? x + 2 : x, 21 + (x * 7) % 25);
        points.emplace_back(x == 20 ? x + 2 : x, 19 - (x * 11) % 23);
    }
    for (const auto format :
         {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB16}) {
        QImage fast(41, 40, format);
        fast.fill(Qt::black);
        QImage reference = fast.copy();
        DrawTraceFast(fast, points, kLime);
        DrawTraceReference(reference, points, kLime);
        EXPECT_EQ(fast, reference) << "format " << format;
        EXPECT_EQ(fast.pixelColor(1, 28), kLime) << "format " << format;
    }
}

} // namespace
} // namespace tq::ui
