/*
 * Checks the text form of equalizer band positions and the preset list kept in an INI file.
 * Parsing keeps the numbers read before the first bad field and leaves the rest untouched, and
 * formatting joins all ten with commas. The built-in presets are written once, survive rereading,
 * and only entries added later may be deleted.
 */
#include "engine/effects/EqPresets.h"
#include "engine/shell/IniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace tq;

TEST(ParseBandPositions, StopsAtTheFirstFieldThatIsNotANumber) {
    struct TCase {
        const char* text;
        TEqualizerBands::TPositions expected;
    };
    const TEqualizerBands::TPositions start{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const TCase cases[] = {
        {"0,0,10,20,20,20,10,0,0,0", {0, 0, 10, 20, 20, 20, 10, 0, 0, 0}},
        {"-5,7,x,9,9,9,9,9,9,9", {-5, 7, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"3,,4", {3, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"2,3", {2, 3, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"", start},
        {"4.5,2", start},
        {"1,2,3,4,5,6,7,8,9,10,11", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const TCase& c : cases) {
        // Each case starts from all ones, so the unchanged tail shows where parsing stopped.
        // "4.5,2" leaves everything as it was, so a field that is not a whole number stops parsing
        // before it is stored.
        TEqualizerBands::TPositions positions = start;
        ParseBandPositions(c.text, positions);
        EXPECT_EQ(positions, c.expected) << c.text;
    }
    EXPECT_EQ(FormatBandPositions({-50, 0, 1, 2, 3, 4, 5, 6, 7, 100}), "-50,0,1,2,3,4,5,6,7,100");
}

TEST(TEqPresets, BuiltInPresetsAreWrittenOnceAndOnlyAddedOnesDelete) {
    test::TTempDir dir;
    TIniFile ini(dir / "t.ini");
    TEqPresets presets(ini);
    presets.EnsureSection();
    std::vector<std::string> names = presets.Names();
    ASSERT_EQ(names.size(), 18u);
    EXPECT_EQ(names.front(), "Select Preset");
    EXPECT_EQ(names[5], "Full Bass & Treble");
    EXPECT_EQ(names.back(), "Techno");

    TEqualizerBands::TPositions rock{};
    presets.Load("Rock", rock);
    EXPECT_EQ(rock, (TEqualizerBands::TPositions{40, 30, -30, -40, -20, 20, 40, 40, 40, 40}));

    presets.Save("Mine", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    presets.Delete("Rock");
    presets.EnsureSection(); // an existing section is the user's: nothing comes back
    TIniFile reread(dir / "t.ini");
    names = TEqPresets(reread).Names();
    // Still 18 names after deleting Rock and adding Mine, so the second EnsureSection restored
    // nothing.
    ASSERT_EQ(names.size(), 18u);
    EXPECT_EQ(names.back(), "Mine");
    // Index 17 held the last built-in name and 18 is the first added slot, so CanDelete decides by
    // index alone.
    EXPECT_FALSE(TEqPresets::CanDelete(17));
    EXPECT_TRUE(TEqPresets::CanDelete(18));
}

TEST(TEqPresets, CurrentBandsRoundTripThroughTheEqualizerSection) {
    test::TTempDir dir;
    TIniFile ini(dir / "t.ini");
    TEqPresets presets(ini);
    presets.SaveCurrent({-100, 0, 0, 0, 0, 0, 0, 0, 0, 100});
    EXPECT_EQ(ini.ReadString("Equalizer", "Bands", ""), "-100,0,0,0,0,0,0,0,0,100");
    TEqualizerBands::TPositions positions{};
    presets.LoadCurrent(positions);
    EXPECT_EQ(positions, (TEqualizerBands::TPositions{-100, 0, 0, 0, 0, 0, 0, 0, 0, 100}));
}
