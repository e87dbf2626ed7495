#pragma once

#include <cstdint>
#include <vector>

namespace tq {

// Window geometry in device-independent pixels, the unit of the window system's logical
// coordinates and of the placement in the settings file.
struct TSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const TSize&) const = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
    bool Contains(const TRect& inner) const;
    int64_t OverlapArea(const TRect& other) const;
    bool operator==(const TRect&) const = default;
};

// New document windows cascade one step down and right of the previous one, over at
// most this many places before starting again at the top-left corner.
inline constexpr int kCascadeStep = 24;
inline constexpr int kCascadePlaces = 8;

// Where the index-th new document window (0 for the first) opens in a documents' area
// of the given size: every window has the same size, as large as the area allows once
// room is left for the cascade, and never smaller than minimum; the cascade wraps back
// to the corner before a window would cross the area's right or bottom edge.
TRect NewDocumentPlacement(TSize area, TSize minimum, int index);

// The main window's stored placement on the screens available now (their usable
// areas, the primary one first): on the screen it overlaps most, shrunk to that screen
// and moved fully onto it. A placement on no screen, or too small to be a window, gives
// the fallback placement on the primary screen.
TRect RestoredPlacement(const TRect& stored, const std::vector<TRect>& screens, const TRect& fallback);

// What to store at exit: a window left where the restore put it keeps the stored
// placement, so a session on a smaller or more strongly scaled screen does not shrink
// the user's window for every later one.
TRect PlacementToSave(const TRect& stored, const TRect& restored, const TRect& current);

} // namespace tq
