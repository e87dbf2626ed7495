/*
 * Places windows on screen. NewDocumentPlacement cascades new document windows over a bounded
 * number of steps. RestoredPlacement fits the main window's stored rectangle onto the screen it
 * overlaps most, using TRect::OverlapArea to choose that screen. PlacementToSave keeps the stored
 * value when the user has not moved or resized the window since it was restored.
 */
#include "engine/shell/WindowGeometry.h"

#include <algorithm>

namespace tq {
namespace {

// A stored size this small is a damaged settings file, not a window the user made.
constexpr int kSmallestStoredSide = 100;

int CascadePlaces(TSize area, TSize minimum) {
    const int across = (area.Width - minimum.Width) / kCascadeStep;
    const int down = (area.Height - minimum.Height) / kCascadeStep;
    // Example: area 800x600 with minimum 400x300 gives across 16 and down 12, so 13 places,
    // clamped to 8. An area smaller than the minimum gives a negative count, clamped to 1.
    return std::clamp(1 + std::min(across, down), 1, kCascadePlaces);
}

// The rectangle shrunk to the screen and moved so that none of it lies outside.
TRect FitOnto(const TRect& rect, const TRect& screen) {
    TRect fitted = rect;
    // The size is shrunk first so that the clamp's upper bound, screen.Right() - Width, is never
    // below screen.Left. Example: a rectangle 1200 wide at left 500 on a screen spanning 0..1000
    // becomes 1000 wide at left 0.
    fitted.Width = std::min(rect.Width, screen.Width);
    fitted.Height = std::min(rect.Height, screen.Height);
    fitted.Left = std::clamp(rect.Left, screen.Left, screen.Right() - fitted.Width);
    fitted.Top = std::clamp(rect.Top, screen.Top, screen.Bottom() - fitted.Height);
    return fitted;
}

} // namespace

bool TRect::Contains(const TRect& inner) const {
    return inner.Left >= Left && inner.Top >= Top && inner.Right() <= Right() && inner.Bottom() <= Bottom();
}

int64_t TRect::OverlapArea(const TRect& other) const {
    // Rectangles that do not meet give a width or height of 0 or less, and so an area of 0.
    const int64_t width = std::min(Right(), other.Right()) - std::max(Left, other.Left);
    const int64_t height = std::min(Bottom(), other.Bottom()) - std::max(Top, other.Top);
    return width > 0 && height > 0 ? width * height : 0;
}

TRect NewDocumentPlacement(TSize area, TSize minimum, int index) {
    const int places = CascadePlaces(area, minimum);
    const int room = kCascadeStep * (places - 1);
    // A negative index counts as 0. With 8 places, index 9 gives an offset of 24.
    const int offset = kCascadeStep * (std::max(index, 0) % places);
    // Example: 8 places leave room of 24*7 = 168, so in an 800-wide area each window is 632 wide.
    return {offset, offset, std::max(minimum.Width, area.Width - room), std::max(minimum.Height, area.Height - room)};
}

TRect RestoredPlacement(const TRect& stored, const std::vector<TRect>& screens, const TRect& fallback) {
    if (screens.empty())
        return stored;
    const bool sized = stored.Width > kSmallestStoredSide && stored.Height > kSmallestStoredSide;
    // On a tie std::max_element returns the earlier screen, so the primary screen wins among equal
    // overlaps.
    const auto most = std::max_element(screens.begin(), screens.end(), [&stored](const TRect& a, const TRect& b) {
        return a.OverlapArea(stored) < b.OverlapArea(stored);
    });
    if (!sized || most->OverlapArea(stored) == 0)
        return FitOnto(fallback, screens.front());
    return FitOnto(stored, *most);
}

TRect PlacementToSave(const TRect& stored, const TRect& restored, const TRect& current) {
    // The rectangles are compared field by field; any move or resize since the restore stores the
    // current placement.
    return current == restored ? stored : current;
}

} // namespace tq
