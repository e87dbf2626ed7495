/*
 * Checks the helpers derived from an audio document. These cover the sample count from store size
 * and channel mode, the maximum zoom level, the scroll scale, raw range copies, the modified flag
 * and the numbering of untitled captions. Each test works on an empty store file created in a
 * temporary folder.
 */
#include "engine/document/Audiodata.h"
#include "engine/document/TqStreams.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace tq;

TEST(Audiodata, DerivedValuesFollowTheStoreSize) {
    test::TTempDir dir;
    auto store = CreateEmptyStore(dir / "s.wfc");
    TtqAudiodata data{store.get(), 1, "(WAVE) PCM", 16, 44100};
    // An empty store gives zero for every derived value.
    EXPECT_EQ(SampleCount(data), 0);
    EXPECT_EQ(MaxZoomLevel(0), 0);
    EXPECT_EQ(ScrollScale(0), 0.0);

    // 4000 bytes count as 1000 with ChannelMode 1 and as 2000 with mode 0: four bytes per count
    // versus two.
    AppendZeros(*store, 4 * 1000);
    EXPECT_EQ(SampleCount(data), 1000);
    data.ChannelMode = 0;
    EXPECT_EQ(SampleCount(data), 2000);

    // The pairs follow floor(log2(count)) - 1, not below 0: 1000 gives 9 - 1 = 8, 1024 gives 10 -
    // 1 = 9, and 3 << 32 gives 33 - 1 = 32.
    const std::pair<int64_t, int> zooms[] = {{1, 0}, {2, 0}, {4, 1}, {1000, 8}, {1024, 9},
                                             {int64_t{3} << 32, 32}};
    for (const auto& [count, level] : zooms)
        EXPECT_EQ(MaxZoomLevel(count), level) << count;
    EXPECT_DOUBLE_EQ(ScrollScale(4000), 0.25);
}

TEST(Audiodata, EmptyStoreIsCreatedReadWrite) {
    test::TTempDir dir;
    auto store = CreateEmptyStore(dir / "s.wfc");
    EXPECT_EQ(store->Size(), 0);
    // The value comes first and the sample index second.
    store->WriteSample16(42, 0);
    store->FlushSamples();
    EXPECT_EQ(store->ReadSample16(0), 42);
}

TEST(Audiodata, SaveRangeToFileCopiesFramesRaw) {
    test::TTempDir dir;
    auto store = CreateEmptyStore(dir / "s.wfc");
    for (int i = 0; i < 100; ++i)
        store->WriteSample32(MakeFrame(static_cast<int16_t>(i), static_cast<int16_t>(-i)), i);
    store->FlushSamples();
    const TtqAudiodata data{store.get(), 1, "(WAVE) PCM", 16, 8000};

    // The end is exclusive: frames 10, 11 and 12 at four bytes each make 12 bytes. Byte 0 is the
    // low byte of 10 and byte 2 the low byte of -10.
    SaveRangeToFile(data, dir / "r.wfc", 10, 13);
    const auto bytes = test::ReadAll(dir / "r.wfc");
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(bytes[0], 10);
    EXPECT_EQ(static_cast<uint8_t>(bytes[2]), static_cast<uint8_t>(-10));

    // An end past the store copies what is there; an empty range leaves an empty file.
    SaveRangeToFile(data, dir / "tail.wfc", 98, 150);
    // Only frames 98 and 99 exist, so 2 × 4 = 8 bytes are copied.
    EXPECT_EQ(test::ReadAll(dir / "tail.wfc").size(), 8u);
    SaveRangeToFile(data, dir / "empty.wfc", 20, 20);
    EXPECT_TRUE(std::filesystem::exists(dir / "empty.wfc"));
    EXPECT_EQ(std::filesystem::file_size(dir / "empty.wfc"), 0u);
}

TEST(Audiodata, IsModified) {
    test::TTempDir dir;
    auto store = CreateEmptyStore(dir / "s.wfc");
    const TtqAudiodata data{store.get(), 0, "(WAVE) PCM", 16, 8000};
    const TtqAudiodata noStore{};

    // At row 0 an untitled empty document is unmodified, while a selected edit step makes any
    // document modified.
    EXPECT_FALSE(IsModified(0, data, "Untitled 1")) << "a new empty document";
    EXPECT_TRUE(IsModified(2, data, "song.wav")) << "an edit step is selected";
    EXPECT_FALSE(IsModified(0, noStore, "Untitled 1"));
    AppendZeros(*store, 2);
    EXPECT_TRUE(IsModified(0, data, "Untitled 1")) << "an untitled document with one sample";
    // At row 0 a named file counts as unmodified even with samples, while an untitled one with
    // samples counts as modified.
    EXPECT_FALSE(IsModified(0, data, "song.wav")) << "a file back at its original row";
}

TEST(Audiodata, UntitledTakesTheSmallestFreeNumber) {
    EXPECT_EQ(NextUntitledCaption({}), "Untitled 1");
    // The lowest gap is filled first, and captions that are not untitled are ignored.
    EXPECT_EQ(NextUntitledCaption({"Untitled 1", "Untitled 3"}), "Untitled 2");
    EXPECT_EQ(NextUntitledCaption({"Untitled 1", "song.wav", "Untitled 2"}), "Untitled 3");
}
