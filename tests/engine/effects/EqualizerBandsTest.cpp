#include "engine/effects/Equalizer.h"
#include "engine/effects/EqualizerBands.h"

#include <gtest/gtest.h>

using namespace tq;

namespace {

constexpr int kBins = TEqualizerBands::kSpectrumPoints / 2;

std::vector<int> Only(int band, int position) {
    std::vector<int> positions(TEqualizerBands::kBandCount, 0);
    positions[size_t(band)] = position;
    return positions;
}

std::vector<int8_t> BinGains(int32_t sampleRate, const std::vector<int>& positions) {
    return EqualizerBins(positions, sampleRate, TEqualizerBands::kSpectrumPoints);
}

} // namespace

TEST(TEqualizerBands, CentreBinsAndEnabledBandsFollowTheRate) {
    const TEqualizerBands cd(44100);
    EXPECT_EQ(cd.CentreBin(0), 5);     // 28 × 8192 / 44100 = 5.20
    EXPECT_EQ(cd.CentreBin(9), 2786);  // 15000 × 8192 / 44100 = 2786.4
    for (int band = 0; band < TEqualizerBands::kBandCount; ++band)
        EXPECT_TRUE(cd.Enabled(band)) << band;

    EXPECT_FALSE(TEqualizerBands(22050).Enabled(9));
    EXPECT_TRUE(TEqualizerBands(22050).Enabled(8));
    // Band 4 is centred on 225 Hz: a half rate of 224 Hz disables it, 225 Hz does not.
    EXPECT_FALSE(TEqualizerBands(448).Enabled(3));
    EXPECT_TRUE(TEqualizerBands(448).Enabled(2));
    EXPECT_TRUE(TEqualizerBands(450).Enabled(3));
}

TEST(EqualizerBins, BandsCoverTheirRangeAndInterpolateTheGaps) {
    const std::vector<int8_t> gains = BinGains(44100, Only(0, 100));
    // Band 1 covers 0..4 (5 + round(0.5) - 1, half to even); band 2 (centre 10) 9..10.
    for (int bin = 0; bin <= 4; ++bin)
        EXPECT_EQ(gains[size_t(bin)], 100) << bin;
    const int expectedGap[] = {80, 60, 40, 20};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(gains[size_t(5 + i)], expectedGap[i]) << 5 + i;
    EXPECT_EQ(gains[9], 0);
    EXPECT_EQ(gains[10], 0);
    EXPECT_EQ(gains.back(), 0);
}

TEST(EqualizerBins, BinsAboveTheLastEnabledBandKeepItsGain) {
    // 15 kHz band: centre 2786, range 2507..3064; everything above takes its value. The
    // 7.2 kHz band ends at 1470 (1337 + 134 - 1); the gap rises linearly from 0 to 50.
    const std::vector<int8_t> cd = BinGains(44100, Only(9, 50));
    EXPECT_EQ(cd[1470], 0);
    EXPECT_EQ(cd[1988], 25); // 50 × 518 / 1037 = 24.98
    EXPECT_EQ(cd[2507], 50);
    EXPECT_EQ(cd[3064], 50);
    EXPECT_EQ(cd[kBins - 1], 50);

    // At 22050 Hz the 15 kHz band is off: its position is ignored and band 9 reaches the top.
    std::vector<int> positions = Only(8, 30);
    positions[9] = -80;
    const std::vector<int8_t> low = BinGains(22050, positions);
    EXPECT_EQ(low[kBins - 1], 30);
}

