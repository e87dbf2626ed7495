#pragma once

#include <vector>

namespace tq {

struct TTileRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const TTileRect&) const = default;
};

enum class TTileDirection {
    Horizontal, // one above the other, each as wide as the area
    Vertical,   // side by side, each as tall as the area
};

// Places count windows on an area without gaps or overlap, in order. Horizontal tiling
// stacks them in one column, vertical tiling lines them up in one row; when the windows
// would come out smaller than the minimum, further columns (rows) share the area, the
// first ones holding a window more than the last.
std::vector<TTileRect> TileWindows(int count, int areaWidth, int areaHeight, TTileDirection direction,
                                   int minimumWidth, int minimumHeight);

} // namespace tq
