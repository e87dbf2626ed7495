/*
 * Checks the conversion of filter cutoffs from hertz to ten-thousandths of half the sample rate,
 * which rates give a usable range, and how a two-cutoff band stops one edge at the other.
 */
#include "engine/effects/CutoffEffect.h"
#include "engine/effects/FilterCutoff.h"

#include <gtest/gtest.h>

using namespace tq;

TEST(CutoffUnits, HertzBecomeTenThousandthsOfHalfTheRate) {
    const TFilterCutoff cutoff(44100);
    ASSERT_TRUE(cutoff.HasRange());
    EXPECT_EQ(cutoff.MaximumHertz(), 22050);
    EXPECT_EQ(CutoffUnits(11025, 44100), 5000);
    EXPECT_EQ(CutoffUnits(22050, 44100), 10000);
    EXPECT_EQ(CutoffUnits(0, 44100), 0);
    // 1 Hz of 4000: 2.5 rounds to the even 2.
    EXPECT_EQ(CutoffUnits(1, 8000), 2);
    // An odd rate's half is truncated: 8001 gives a maximum of 4000 Hz.
    EXPECT_EQ(TFilterCutoff(8001).MaximumHertz(), 4000);
}

TEST(TFilterCutoff, RatesWithoutAWholeHalfHaveNoRange) {
    for (int rate : {-44100, 0, 1}) {
        const TFilterCutoff cutoff(rate);
        EXPECT_FALSE(cutoff.HasRange()) << rate;
    }
    EXPECT_TRUE(TFilterCutoff(2).HasRange());
}

TEST(TCutoffBand, ACutoffMovedPastTheOtherStopsAtItsValue) {
    TCutoffBand band{1000, 2000};
    // Moving the lower edge past the upper stops it at 2000, and the upper edge then cannot go
    // below that value.
    band.MoveLower(2500);
    EXPECT_EQ(band.lower, 2000);
    EXPECT_EQ(band.upper, 2000);
    band.MoveUpper(1500);
    EXPECT_EQ(band.lower, 2000);
    EXPECT_EQ(band.upper, 2000);
    band.MoveUpper(3000);
    band.MoveLower(500);
    EXPECT_EQ(band.lower, 500);
    EXPECT_EQ(band.upper, 3000);
}
