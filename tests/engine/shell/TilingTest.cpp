/*
 * Checks TileWindows, which splits an area among a number of windows. Horizontal stacks full-width
 * rows and Vertical places full-height columns, both sized by integer division with the last
 * window taking the remainder. When the windows would fall below the minimum size, a second column
 * or row is used, and the first holds the extra window.
 */
#include "engine/shell/Tiling.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tq {

// gtest finds this PrintTo through the tq namespace and uses it to show tiles readably when a
// comparison fails.
void PrintTo(const TTileRect& tile, std::ostream* out) {
    *out << "(" << tile.Left << ", " << tile.Top << ", " << tile.Width << " x " << tile.Height << ")";
}

namespace {

using TTiles = std::vector<TTileRect>;

TEST(Tiling, EachDirectionTilesItsOwnWay) {
    struct TCase {
        const char* Name;
        int Count;
        int Width;
        int Height;
        TTileDirection Direction;
        TTiles Expected;
    };
    constexpr auto kHorizontal = TTileDirection::Horizontal;
    constexpr auto kVertical = TTileDirection::Vertical;
    const TCase cases[] = {
        {"one", 1, 900, 600, kHorizontal, {{0, 0, 900, 600}}},
        {"stacked", 3, 900, 600, kHorizontal, {{0, 0, 900, 200}, {0, 200, 900, 200}, {0, 400, 900, 200}}},
        {"side by side", 3, 900, 600, kVertical, {{0, 0, 300, 600}, {300, 0, 300, 600}, {600, 0, 300, 600}}},
        {"remainder spread", 3, 100, 1000, kHorizontal, {{0, 0, 100, 333}, {0, 333, 100, 333}, {0, 666, 100, 334}}},
        // Past the minimum height, a second column; the first holds the odd window.
        {"two columns", 5, 900, 300, kHorizontal,
         {{0, 0, 450, 100}, {0, 100, 450, 100}, {0, 200, 450, 100}, {450, 0, 450, 150}, {450, 150, 450, 150}}},
        {"two rows", 5, 300, 900, kVertical,
         {{0, 0, 100, 450}, {100, 0, 100, 450}, {200, 0, 100, 450}, {0, 450, 150, 450}, {150, 450, 150, 450}}},
        {"area below the minimum", 2, 300, 50, kHorizontal, {{0, 0, 150, 50}, {150, 0, 150, 50}}},
        {"none", 0, 900, 600, kVertical, {}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TileWindows(c.Count, c.Width, c.Height, c.Direction, 100, 100), c.Expected) << c.Name;
}

} // namespace
} // namespace tq
