/*
 * Lays out the bottom row in three passes. Buttons go left to right from the margin, panels are
 * packed against the right edge, and the progress bar fills the gap between them, shrunk to fit.
 */
#include "engine/document/BottomRow.h"

#include <algorithm>
#include <numeric>

namespace tq {
namespace {

constexpr int kMargin = 2;
constexpr int kPanelGap = 2;
constexpr int kProgressGap = 4;
// Narrower than this a progress bar no longer shows how far the work has come.
constexpr int kSmallestProgress = 40;

int PanelsWidth(const std::vector<int>& widths) {
    const int gaps = widths.empty() ? 0 : kPanelGap * static_cast<int>(widths.size() - 1);
    return std::accumulate(widths.begin(), widths.end(), 0) + gaps;
}

} // namespace

TBottomRow ArrangeBottomRow(const TBottomRowParts& parts, int width) {
    TBottomRow row;
    int x = kMargin;
    for (int i = 0; i < parts.Buttons; ++i, x += parts.ButtonWidth)
        row.ButtonLefts.push_back(x);
    const int buttonsRight = x;

    const int panels = PanelsWidth(parts.PanelWidths);
    x = width - kMargin - panels;
    const int panelsLeft = x;
    for (const int panelWidth : parts.PanelWidths) {
        row.PanelLefts.push_back(x);
        x += panelWidth + kPanelGap;
    }

    const int progressRight = panelsLeft - kProgressGap;
    // Take width 600, five 26-pixel buttons and panels {80, 60}. The buttons end at 132 and the
    // panels start at 456, so the bar gets min(316, 121) = 121 and starts at 331.
    row.ProgressWidth = std::clamp(progressRight - kProgressGap - buttonsRight, 0, parts.ProgressWidth);
    row.ProgressLeft = progressRight - row.ProgressWidth;
    // With the same parts: 132 + 8 + 40 + 142 + 2 = 324 pixels.
    row.MinimumWidth = buttonsRight + 2 * kProgressGap + std::min(kSmallestProgress, parts.ProgressWidth) + panels +
                       kMargin;
    return row;
}

} // namespace tq
