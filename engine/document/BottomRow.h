#pragma once

#include <vector>

namespace tq {

// The document window's bottom row: transport buttons from the left edge, the read-out
// panels anchored to the right edge, and between them the progress bar, which gives up
// width before anything overlaps.
struct TBottomRowParts {
    int Buttons = 5;
    int ButtonWidth = 26;
    // Left to right; each as wide as its longest text needs.
    std::vector<int> PanelWidths;
    int ProgressWidth = 121;
};

struct TBottomRow {
    std::vector<int> ButtonLefts;
    std::vector<int> PanelLefts;
    int ProgressLeft = 0;
    int ProgressWidth = 0;
    // The narrowest window that holds the row without overlap.
    int MinimumWidth = 0;
};

// The row in a window of the given width. Below its MinimumWidth the panels keep to the
// right edge and may cover the buttons: the window must not get that narrow.
TBottomRow ArrangeBottomRow(const TBottomRowParts& parts, int width);

} // namespace tq
