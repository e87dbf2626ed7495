/*
 * Checks StampText, which runs year, month, day, hour, minute, second and milliseconds together
 * with no zero padding. Also checks UniqueStampName, which must give a fresh name in a folder each
 * time, even within the same millisecond, and skip a name already present there.
 */
#include "engine/shell/Stamps.h"
#include "support/TempDir.h"

#include <ctime>
#include <gtest/gtest.h>
#include <set>

using namespace tq;

TEST(Stamps, RunTheFieldsTogetherWithoutLeadingZeros) {
    std::tm local{};
    local.tm_year = 2013 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 4;
    local.tm_hour = 5;
    local.tm_min = 6;
    local.tm_sec = 7;
    // With -1, mktime works out daylight saving itself instead of being told.
    local.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(89);
    // 2013, month 3 (tm_mon is zero-based), day 4, then 5, 6, 7 and 89 ms, run together into the
    // expected string.
    EXPECT_EQ(StampText(when), "20133456789");
}

TEST(Stamps, NamesMadeInTheSameMillisecondDoNotCollide) {
    test::TTempDir dir;
    std::set<std::string> names;
    for (int i = 0; i < 50; ++i)
        names.insert(UniqueStampName("File", ".wfc", dir.Path()));
    // Fifty calls in quick succession must give fifty distinct names.
    EXPECT_EQ(names.size(), 50u);

    // A name already on disk (left by an earlier run) is not reused either.
    const std::string next = UniqueStampName("Rec", ".wfc", dir.Path());
    std::filesystem::remove(dir / next);
    // The name is written as a plain file, so it exists on disk when the next name is asked for.
    test::WriteAll(dir / next, "x");
    EXPECT_NE(UniqueStampName("Rec", ".wfc", dir.Path()), next);
}
