/*
 * Checks three placement helpers. NewDocumentPlacement cascades document windows by kCascadeStep
 * from the top-left corner over eight places before wrapping to 0,0. It sizes every window so the
 * whole cascade stays inside the area, but never below the minimum. RestoredPlacement moves a
 * stored rectangle onto the screen it overlaps most and shrinks and shifts it to fit there. It
 * uses the fallback, itself fitted, when no screen overlaps or the stored size is too small.
 * PlacementToSave keeps the stored rectangle while the window still has the placement it was
 * restored to.
 */
#include "engine/shell/WindowGeometry.h"

#include <gtest/gtest.h>

using namespace tq;

namespace {

std::string Show(const TRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + " " + std::to_string(r.Width) + "x" +
           std::to_string(r.Height);
}

} // namespace

TEST(WindowGeometry, NewDocumentWindowsCascadeInsideTheAreaAtAUsableSize) {
    const TSize minimum{380, 230};
    // A large area takes all eight places, every window as large as the cascade leaves.
    EXPECT_EQ(Show(NewDocumentPlacement({1500, 800}, minimum, 0)), "0,0 1332x632");
    EXPECT_EQ(Show(NewDocumentPlacement({1500, 800}, minimum, 3)), "72,72 1332x632");
    EXPECT_EQ(Show(NewDocumentPlacement({1500, 800}, minimum, 8)), "0,0 1332x632") << "wraps after eight";

    // For every area and 20 indices, each window must stay inside, match the first window's size,
    // meet the minimum, and either step by kCascadeStep or wrap to 0,0.
    for (const TSize area : {TSize{1500, 800}, TSize{900, 450}, TSize{430, 300}, TSize{380, 230}}) {
        const TRect first = NewDocumentPlacement(area, minimum, 0);
        for (int index = 0; index < 20; ++index) {
            const TRect window = NewDocumentPlacement(area, minimum, index);
            const std::string what = std::to_string(area.Width) + "x" + std::to_string(area.Height) + " #" +
                                     std::to_string(index) + ": " + Show(window);
            EXPECT_TRUE((TRect{0, 0, area.Width, area.Height}.Contains(window))) << what;
            EXPECT_EQ((TSize{window.Width, window.Height}), (TSize{first.Width, first.Height})) << what;
            EXPECT_GE(window.Width, minimum.Width) << what;
            EXPECT_GE(window.Height, minimum.Height) << what;
            const TRect next = NewDocumentPlacement(area, minimum, index + 1);
            EXPECT_TRUE((next.Left == window.Left + kCascadeStep && next.Top == window.Top + kCascadeStep) ||
                        (next.Left == 0 && next.Top == 0))
                << what << " then " << Show(next);
        }
    }
    // An area smaller than a window can be: the window keeps its minimum at the corner.
    EXPECT_EQ(Show(NewDocumentPlacement({200, 100}, minimum, 5)), "0,0 380x230");
}

TEST(WindowGeometry, AStoredPlacementIsFittedOntoTheScreenItOverlapsMost) {
    const TRect fallback{100, 100, 1000, 700};
    const TRect screen{0, 0, 1600, 1000};
    const TRect halfScale{0, 0, 800, 500}; // the same screen at a scale factor of 2
    const TRect second{1600, 0, 1280, 1024};
    struct TCase {
        const char* what;
        TRect stored;
        std::vector<TRect> screens;
        const char* expected;
    };
    // In the overhang case, 900 + 1000 passes 1600, so Left becomes 600, and 600 + 500 passes
    // 1000, so Top becomes 500. The second-screen case overlaps the first screen by 100 and the
    // second by 700, so it moves to 1600.
    const TCase cases[] = {
        {"fits as it is", {40, 30, 1200, 800}, {screen}, "40,30 1200x800"},
        {"larger than the scaled screen", {0, 0, 1600, 981}, {halfScale}, "0,0 800x500"},
        {"hangs over the right and bottom edges", {900, 600, 1000, 500}, {screen}, "600,500 1000x500"},
        {"starts above and left of the screen", {-50, -20, 400, 300}, {screen}, "0,0 400x300"},
        {"mostly on the second screen", {1500, 100, 800, 600}, {screen, second}, "1600,100 800x600"},
        {"on a screen that is gone", {3000, 0, 800, 600}, {screen}, "100,100 1000x700"},
        {"too small to be a window", {10, 10, 50, 400}, {screen}, "100,100 1000x700"},
        {"the fallback itself is fitted", {5000, 0, 800, 600}, {halfScale}, "0,0 800x500"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Show(RestoredPlacement(c.stored, c.screens, fallback)), c.expected) << c.what;
}

TEST(WindowGeometry, AnUntouchedRestoredWindowKeepsTheStoredPlacement) {
    const TRect stored{0, 0, 1600, 981};
    const TRect restored{0, 0, 800, 500};
    // The window still matches what it was restored to, so the full stored 1600x981 is saved
    // rather than the 800x500 fitted onto the scaled screen.
    EXPECT_EQ(PlacementToSave(stored, restored, restored), stored);
    const TRect resized{10, 0, 700, 450};
    // Any change by the user makes the current rectangle the one saved.
    EXPECT_EQ(PlacementToSave(stored, restored, resized), resized);
}
