#include "ui/document/WaveformRenderer.h"

#include "engine/document/TtqFileStream.h"
#include "UiFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace tq::ui {
namespace {

std::unique_ptr<TtqFileStream> MonoStore(const std::filesystem::path& file, const std::vector<int16_t>& samples) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(samples.data()),
                                                static_cast<std::streamsize>(samples.size() * 2));
    return std::make_unique<TtqFileStream>(file, fmOpenRead);
}

TWaveformRequest Request(TtqFileStream* store, int64_t count, int zoom) {
    TWaveformRequest request;
    request.Store = store;
    request.SampleCount = count;
    request.ViewEnd = count;
    request.ZoomLevel = zoom;
    return request;
}

TEST(Waveform, CentreLineQuarterLinesAndAFullScaleColumn) {
    test::App();
    test::TTempDir dir;
    // 4000 silent samples with one full-scale sample at 2000: many samples per pixel.
    std::vector<int16_t> samples(4000, 0);
    samples[2000] = 32767;
    auto store = MonoStore(dir / "m.wfc", samples);
    QImage pane(400, 100, QImage::Format_RGB32);
    DrawWaveform(Request(store.get(), 4000, 10), pane, nullptr);
    int dots = 0;
    for (int x = 0; x < 40; ++x)
        dots += pane.pixelColor(x, 25) == kGridColour;
    EXPECT_GT(dots, 5) << "dotted quarter line";
    EXPECT_LT(dots, 40) << "the quarter line is dotted, not solid";
    EXPECT_EQ(pane.pixelColor(10, 10), QColor(Qt::black));
    // The full-scale sample reaches y = mid - round(32767 * 100 / 65536) = 0 in its column.
    const int column = 200; // round((2000 - 0) * 400 / 4000)
    bool reachesTop = false;
    for (int x = column - 1; x <= column + 1; ++x)
        reachesTop = reachesTop || pane.pixelColor(x, 1) == kWaveColour;
    EXPECT_TRUE(reachesTop);
    EXPECT_NE(pane.pixelColor(100, 10), kWaveColour) << "silence draws nothing above the centre";
    EXPECT_EQ(pane.pixelColor(100, 50), kWaveColour) << "silence traces the centre line";
}

TEST(Waveform, ReadsAtMostWidthTimesAccuracyAndNeverPastTheEnd) {
    test::App();
    test::TTempDir dir;
    std::vector<int16_t> samples(100000, 0);
    samples.back() = -32768;
    auto store = MonoStore(dir / "m.wfc", samples);
    QImage pane(200, 80, QImage::Format_RGB32);
    TWaveformRequest request = Request(store.get(), 100000, 15);
    request.Accuracy = 8;
    const int64_t reads = DrawWaveform(request, pane, nullptr);
    // Steps of round(i + 62.5) with ties to even come out at 62 frames: a few reads more.
    EXPECT_LE(reads, 200 * 8 * 102 / 100);
    // Few samples per pixel: squares mark samples at low zoom levels.
    std::vector<int16_t> few = {0, 16384, 0, -16384, 0, 16384, 0, -16384};
    auto small = MonoStore(dir / "s.wfc", few);
    QImage wide(80, 80, QImage::Format_RGB32);
    DrawWaveform(Request(small.get(), 8, 3), wide, nullptr);
    EXPECT_EQ(wide.pixelColor(10, 20), kWaveColour); // sample 1 at x = 10, y = 40 - 20
    EXPECT_EQ(wide.pixelColor(11, 21), kWaveColour); // inside its 4 x 4 square
}

TEST(Waveform, SparseSamplesComeFromTheCacheUntilItIsCleared) {
    test::App();
    test::TTempDir dir;
    // 2^20 frames at zoom 22 and accuracy 3: the walk reads every 5461st frame, 10,922
    // bytes apart, which the store's decimated copy does not hold.
    const int64_t count = int64_t{1} << 20;
    auto store = MonoStore(dir / "m.wfc", std::vector<int16_t>(static_cast<size_t>(count), 24000));
    TWaveformRequest request = Request(store.get(), count, 22);
    request.Accuracy = 3;
    TSampleCache cache;
    request.Cache = &cache;
    QImage cached(300, 100, QImage::Format_RGB32);
    QImage direct(300, 100, QImage::Format_RGB32);
    DrawWaveform(request, cached, nullptr);
    // The store changes behind the cache's back.
    store = MonoStore(dir / "m.wfc", std::vector<int16_t>(static_cast<size_t>(count), 0));
    request.Store = store.get();

    DrawWaveform(request, cached, nullptr);
    const int loudY = 50 - static_cast<int>(std::nearbyint(24000.0 * 100 / 65536));
    EXPECT_EQ(cached.pixelColor(150, loudY), kWaveColour) << "kept samples are not read again";
    cache.Clear();
    DrawWaveform(request, cached, nullptr);
    TWaveformRequest uncached = request;
    uncached.Cache = nullptr;
    DrawWaveform(uncached, direct, nullptr);
    EXPECT_NE(cached.pixelColor(150, loudY), kWaveColour);
    EXPECT_EQ(cached, direct) << "a cache changes nothing that is drawn";
}

} // namespace
} // namespace tq::ui
