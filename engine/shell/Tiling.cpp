/*
 * Computes the rectangles for tiled windows. Stack fills columns from top to bottom, splitting
 * both axes with Share. TileWindows gets vertical tiling by calling Stack with width and height
 * swapped, then swapping each rectangle back.
 */
#include "engine/shell/Tiling.h"

#include <algorithm>

namespace tq {
namespace {

// The i-th of parts equal shares of length, the remainder spread so that nothing is left.
std::pair<int, int> Share(int length, int parts, int i) {
    // The products are taken in 64 bits so a large length does not overflow. Example: length 100
    // in 3 parts gives starts 0, 33, 66 and lengths 33, 33, 34, which end exactly at 100.
    const int start = static_cast<int>(static_cast<long long>(length) * i / parts);
    const int end = static_cast<int>(static_cast<long long>(length) * (i + 1) / parts);
    return {start, end - start};
}

// Horizontal tiling; vertical tiling is the same with the axes swapped.
std::vector<TTileRect> Stack(int count, int width, int height, int minimumHeight) {
    std::vector<TTileRect> tiles;
    if (count <= 0)
        return tiles;
    // std::max(1, …) guards against division by zero when the minimum is 0 or less. Example:
    // height 600 with minimum 250 gives 2 per column.
    const int perColumn = std::clamp(height / std::max(1, minimumHeight), 1, count);
    const int columns = (count + perColumn - 1) / perColumn;
    for (int column = 0; column < columns; ++column) {
        const auto [left, columnWidth] = Share(width, columns, column);
        // Example: 5 windows in 3 columns give 5/3 = 1 each, plus 1 for the first 5%3 = 2 columns,
        // so the columns hold 2, 2 and 1.
        const int rows = count / columns + (column < count % columns ? 1 : 0);
        for (int row = 0; row < rows; ++row) {
            const auto [top, rowHeight] = Share(height, rows, row);
            tiles.push_back({left, top, columnWidth, rowHeight});
        }
    }
    return tiles;
}

} // namespace

std::vector<TTileRect> TileWindows(int count, int areaWidth, int areaHeight, TTileDirection direction,
                                   int minimumWidth, int minimumHeight) {
    if (direction == TTileDirection::Horizontal)
        return Stack(count, areaWidth, areaHeight, minimumHeight);
    std::vector<TTileRect> tiles = Stack(count, areaHeight, areaWidth, minimumWidth);
    // This turns the rectangle back from the swapped axes: top and left trade places, and so do
    // width and height.
    for (TTileRect& tile : tiles)
        tile = {tile.Top, tile.Left, tile.Height, tile.Width};
    return tiles;
}

} // namespace tq
