/*
 * Tests TFrequencyAxis on both its linear and its logarithmic scale: the value-to-pixel mapping
 * and back, zooming, scrolling, and zooming out to the latest data range. It also checks the round
 * tick values of LinearTicks and of a logarithmic axis.
 */
#include "engine/tools/SpectrumAxes.h"

#include <gtest/gtest.h>

namespace tq {
namespace {

TEST(SpectrumAxesTest, ZoomScrollAndZoomOutFullOnBothScales) {
    for (const bool logarithmic : {false, true}) {
        TFrequencyAxis axis;
        axis.SetLogarithmic(logarithmic);
        axis.SetDataRange(21.5, 22028);
        // A pixel is an offset plus a length: the range minimum maps to 10 and the maximum to 510.
        EXPECT_DOUBLE_EQ(axis.ToPixel(21.5, 10, 500), 10);
        EXPECT_DOUBLE_EQ(axis.ToPixel(22028, 10, 500), 510);
        EXPECT_NEAR(axis.ToValue(axis.ToPixel(1000, 10, 500), 10, 500), 1000, 1e-6) << logarithmic;

        // The zoom edges come in the reverse order and still give minimum 2000 and maximum 4000.
        axis.Zoom(4000, 2000);
        EXPECT_TRUE(axis.Zoomed());
        EXPECT_DOUBLE_EQ(axis.Minimum(), 2000);
        EXPECT_DOUBLE_EQ(axis.Maximum(), 4000);
        axis.SetDataRange(10.7, 22038); // a new analysis keeps the zoom
        EXPECT_DOUBLE_EQ(axis.Minimum(), 2000);
        axis.Scroll(-500);
        EXPECT_DOUBLE_EQ(axis.Minimum(), 1500);
        // A linear scroll keeps the 2000 Hz width; a logarithmic one keeps the 2:1 ratio, so from
        // 1500 the maximum becomes 3000.
        EXPECT_DOUBLE_EQ(axis.Maximum(), logarithmic ? 3000 : 3500);
        axis.ZoomOutFull();
        EXPECT_FALSE(axis.Zoomed());
        // Zooming out uses the latest data range, not the first one.
        EXPECT_DOUBLE_EQ(axis.Minimum(), 10.7);
        EXPECT_DOUBLE_EQ(axis.Maximum(), 22038);
    }
}

TEST(SpectrumAxesTest, TicksFallOnRoundValuesInsideTheRange) {
    EXPECT_EQ(LinearTicks(21.5, 22028, 5), (std::vector<double>{5000, 10000, 15000, 20000}));
    EXPECT_EQ(LinearTicks(-120, 10, 7), (std::vector<double>{-120, -100, -80, -60, -40, -20, 0}));
    TFrequencyAxis axis;
    axis.SetLogarithmic(true);
    axis.SetDataRange(21.5, 22028);
    // With room for 20 ticks, each decade gets 1, 2 and 5 steps; with room for 4, only powers of
    // ten remain.
    EXPECT_EQ(axis.Ticks(20), (std::vector<double>{50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000}));
    EXPECT_EQ(axis.Ticks(4), (std::vector<double>{100, 1000, 10000}));
}

} // namespace
} // namespace tq
