/*
 * Compares the click-removal effect with a plain reference repair on a sine wave with planted
 * clicks. It covers each method and a long filter, on whole and partial ranges, followed by undo
 * and redo. A stereo test restricts the scan to one channel, and a range too short to scan must
 * leave the document unchanged.
 */
#include "EffectFixture.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace tq::test {
namespace {

// The fields are passed to the effect as positions in this order: width, threshold, filter,
// method.
struct ClickSettings {
    int width;
    int threshold;
    int filter;
    int method;
};

// The repair written out plainly over whole arrays of one channel's values.
std::vector<int16_t> Repaired(const std::vector<int16_t>& x, int64_t start, int64_t end,
                              const ClickSettings& s) {
    // d is the distance between compared values. Frame i counts as a click when it differs from
    // frame i − d by more than the threshold.
    const int64_t d = 4;
    const int64_t w = s.width;
    std::vector<int16_t> out = x;
    // The loop keeps i − w − d and i + w + d inside the range. With width 10 and range 16..2750, i
    // runs from 30 to 2736. Detection reads the input x, so earlier repairs never trigger or hide
    // later clicks.
    for (int64_t i = start + w + d; i <= end - w - d; ++i) {
        if (std::abs(x[static_cast<size_t>(i)] - x[static_cast<size_t>(i - d)]) <= s.threshold)
            continue;
        for (int64_t j = i - w; j <= i + w; ++j) {
            double value = 0;
            if (s.method == 0) {
                double sum = 0;
                // Method 0 averages the last `filter` input values ending at j. Terms at index 0
                // or below are skipped, but the divisor stays `filter`.
                for (int64_t k = 0; k < s.filter; ++k)
                    if (j - k > 0)
                        sum += x[static_cast<size_t>(j - k)];
                // Method 1 sets no value, so its window is written as zeros.
                value = sum / s.filter;
            } else if (s.method == 2) {
                const double a = x[static_cast<size_t>(i - w)];
                const double b = x[static_cast<size_t>(i + w)];
                // Method 2 interpolates linearly from x[i − w] to x[i + w] across the 2w + 1
                // window frames.
                value = a + (b - a) * static_cast<double>(j - (i - w)) / static_cast<double>(2 * w);
            } else if (s.method == 3) {
                // Method 3 copies the repaired output 2w frames earlier, clamped to the range
                // start.
                value = out[static_cast<size_t>(std::max(j - 2 * w, start))];
            }
            out[static_cast<size_t>(j)] = static_cast<int16_t>(RoundHalfEven(value));
        }
    }
    return out;
}

// A slow wave with three clicks, one near the range start.
std::vector<int16_t> Clicky(int64_t frames) {
    std::vector<int16_t> values(static_cast<size_t>(frames));
    for (int64_t i = 0; i < frames; ++i)
        values[static_cast<size_t>(i)] = static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) / 40.0));
    // The click at 30 is exactly the first scanned frame for start 16 with width 10. Each click
    // takes ±28000, opposite in sign to the wave, so it differs by at least 20,000 from values of
    // the wave's own sign nearby.
    for (const int64_t click : {int64_t{30}, frames / 2, frames / 2 + 7, frames - 300})
        values[static_cast<size_t>(click)] =
            static_cast<int16_t>(values[static_cast<size_t>(click)] > 0 ? -28000 : 28000);
    return values;
}

TEST(ClickRemoval, EachMethodRewritesTheFramesAroundEveryClick) {
    for (const ClickSettings s : {ClickSettings{10, 18000, 100, 0}, ClickSettings{10, 18000, 100, 1},
                                  ClickSettings{12, 15000, 100, 2}, ClickSettings{10, 18000, 100, 3},
                                  ClickSettings{10, 18000, 600, 0}}) {
        SCOPED_TRACE(s.method);
        const auto input = Clicky(3000);
        for (const auto& [start, end] :
             {std::pair<int64_t, int64_t>{0, 3000}, std::pair<int64_t, int64_t>{16, 2750}}) {
            TEffectDocument document(3000, false);
            document.SetValues(input);
            document.Select(start, end);
            ASSERT_TRUE(document.Run("clickremoval", {s.width, s.threshold, s.filter, s.method}));
            const auto expected = Repaired(input, start, end, s);
            // The expected repair must differ from the input, so the clicks really trip the
            // threshold.
            EXPECT_NE(expected, input);
            EXPECT_EQ(document.Values(), expected) << start;
            ASSERT_TRUE(document.State().Undo());
            EXPECT_EQ(document.Values(), input);
            ASSERT_TRUE(document.State().Redo());
            EXPECT_EQ(document.Values(), expected);
        }
    }
}

TEST(ClickRemoval, OnlyTheChosenChannelIsScanned) {
    const auto wave = Clicky(2000);
    std::vector<int16_t> input;
    for (const int16_t value : wave) {
        input.push_back(value);
        input.push_back(value);
    }
    TEffectDocument document(2000, true);
    document.SetValues(input);
    document.Select(0, 2000, kChannelRight);
    ASSERT_TRUE(document.Run("clickremoval", {10, 18000, 100, 1}));
    const auto right = Repaired(wave, 0, 2000, {10, 18000, 100, 1});
    const auto values = document.Values();
    for (size_t i = 0; i < wave.size(); ++i) {
        // Both channels hold the same wave, so a change on the left would mean the unselected
        // channel was scanned.
        ASSERT_EQ(values[2 * i], wave[i]) << i;
        ASSERT_EQ(values[2 * i + 1], right[i]) << i;
    }
}

// Shorter than 2 × (width + distance): nothing is scanned, changed or saved, and undo
// and redo leave the document as it is.
TEST(ClickRemoval, ARangeTooShortToScanChangesNothing) {
    TEffectDocument document(1000, false);
    document.SetValues(Clicky(1000));
    // The range is 607 frames but needs more than 2 × (300 + 4) = 608. The scan would run from 404
    // to 403, which is empty.
    document.Select(100, 707);
    const auto before = document.Values();
    ASSERT_TRUE(document.Run("clickremoval", {300, 1000, 300, 1}));
    EXPECT_EQ(document.Values(), before);
    ASSERT_TRUE(document.State().Undo());
    ASSERT_TRUE(document.State().Redo());
    EXPECT_EQ(document.Values(), before);
}

} // namespace
} // namespace tq::test
