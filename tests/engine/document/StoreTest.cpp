#include "engine/document/TtqFileStream.h"
#include "engine/shell/Errors.h"
#include "support/DecimatedCopyCheck.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

using namespace tq;

namespace {

// Writes raw bytes behind the stream's back, as another handle would.
void PokeBytes(const std::filesystem::path& file, int64_t offset, const void* data, size_t size) {
    const int fd = ::open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, data, size, offset), static_cast<ssize_t>(size));
    ::close(fd);
}

std::unique_ptr<TtqFileStream> StoreWithRamp(const std::filesystem::path& file, int samples) {
    auto store = std::make_unique<TtqFileStream>(file, fmCreate);
    std::vector<int16_t> ramp(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i)
        ramp[static_cast<size_t>(i)] = static_cast<int16_t>(i);
    store->Write(ramp.data(), samples * 2);
    return store;
}

} // namespace

TEST(TtqFileStream, PagesAreCachedUntilTheNextWrite) {
    test::TTempDir dir;
    auto store = StoreWithRamp(dir / "s.wfc", 3000);

    EXPECT_EQ(store->ReadSample16(1023), 1023);
    EXPECT_EQ(store->CachedPage(), 0);
    EXPECT_EQ(store->ReadSample16(1024), 1024);
    EXPECT_EQ(store->CachedPage(), 1);

    // A change made through another handle stays unseen while the page is cached...
    const int16_t marker = -5;
    PokeBytes(store->FileName(), 1030 * 2, &marker, 2);
    EXPECT_EQ(store->ReadSample16(1030), 1030);
    // ...and any write through the stream drops the page, so the next read reloads it.
    const int16_t other = 7;
    store->Seek(0, TSeekOrigin::Begin);
    store->Write(&other, 2);
    EXPECT_EQ(store->CachedPage(), -1);
    EXPECT_EQ(store->ReadSample16(1030), -5);
    EXPECT_EQ(store->ReadSample16(0), 7);
}

TEST(TtqFileStream, StereoFramesKeepLeftInTheLowHalf) {
    test::TTempDir dir;
    TtqFileStream store(dir / "s.wfc", fmCreate);
    const int16_t raw[] = {100, -200, 300, -400};
    store.Write(raw, sizeof raw);
    EXPECT_EQ(LeftOf(store.ReadSample32(1)), 300);
    EXPECT_EQ(RightOf(store.ReadSample32(1)), -400);
    EXPECT_EQ(store.ReadSample32(1), MakeFrame(300, -400));
}

TEST(TtqFileStream, FullWriteBufferGoesToDiskAtOnce) {
    test::TTempDir dir;
    TtqFileStream store(dir / "s.wfc", fmCreate);
    for (int i = 0; i < 1023; ++i)
        store.WriteSample16(static_cast<int16_t>(i), i);
    EXPECT_EQ(store.Size(), 0);
    store.WriteSample16(1023, 1023);
    EXPECT_EQ(store.Size(), 2048);
}

TEST(TtqFileStream, FlushWritesThePartialBufferBehindTheFirstPosition) {
    test::TTempDir dir;
    TtqFileStream store(dir / "s.wfc", fmCreate);
    for (int i = 0; i < 1030; ++i)
        store.WriteSample16(static_cast<int16_t>(i + 1), 50 + i);
    store.FlushSamples();
    EXPECT_EQ(store.Size(), 100 + 2060);
    EXPECT_EQ(store.ReadSample16(50), 1);
    EXPECT_EQ(store.ReadSample16(50 + 1029), 1030);
}

TEST(TtqFileStream, OnlyTheFirstIndexAfterAResetFixesThePosition) {
    test::TTempDir dir;
    TtqFileStream store(dir / "s.wfc", fmCreate);
    store.WriteSample32(MakeFrame(1, 1), 100);
    store.WriteSample32(MakeFrame(2, 2), 5);
    store.WriteSample32(MakeFrame(3, 3), 7);
    store.FlushSamples();
    EXPECT_EQ(store.Size(), 412);
    EXPECT_EQ(store.ReadSample32(100), MakeFrame(1, 1));
    EXPECT_EQ(store.ReadSample32(101), MakeFrame(2, 2));
    EXPECT_EQ(store.ReadSample32(102), MakeFrame(3, 3));
    // An empty buffer writes nothing.
    store.FlushSamples();
    EXPECT_EQ(store.Size(), 412);
}

TEST(TtqFileStream, OpenAndCreateFailuresCarryTheFileAndTheSystemText) {
    test::TTempDir dir;
    const auto missing = dir / "missing.wfc";
    try {
        TtqFileStream store(missing, fmOpenReadWrite | fmShareDenyNone);
        FAIL() << "opened a missing file";
    } catch (const TError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot open file \"" + missing.string() + "\". No such file or directory");
    }
    const auto inMissingFolder = dir / "no" / "x.wfc";
    try {
        TtqFileStream store(inMissingFolder, fmCreate);
        FAIL() << "created a file in a missing folder";
    } catch (const TError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot create file \"" + inMissingFolder.string() + "\". No such file or directory");
    }
}

TEST(TtqFileStream, StoreFilesAreOnlyForTheirOwner) {
    test::TTempDir dir;
    TtqFileStream store(dir / "s.wfc", fmCreate);
    const auto perms = std::filesystem::status(dir / "s.wfc").permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A full disk: the sample writer raises instead of counting the write as done.
TEST(TtqFileStream, AFailedWriteRaisesWithTheFileNameAndTheSystemText) {
    TtqFileStream full("/dev/full", fmOpenWrite);
    for (int i = 0; i < 1023; ++i)
        full.WriteSample16(1, i);
    try {
        full.WriteSample16(1, 1023);
        FAIL() << "a write to a full device was taken as done";
    } catch (const TError& error) {
        EXPECT_EQ(error.Kind(), TErrorKind::Io);
        EXPECT_EQ(std::string(error.what()), "Cannot write file \"/dev/full\". No space left on device");
    }
}

// A range copied by the kernel, and through memory where the kernel refuses (from another
// file system), lands at the target's position, moves it, and leaves the source alone; a
// cached page of a store written that way is dropped; a source shorter than the range and
// a full target raise.
TEST(TtqFileStream, RangesCopyByKernelOrThroughMemoryAlike) {
    test::TTempDir dir;
    const std::filesystem::path shm = "/dev/shm/tq-copy-" + std::to_string(::getpid());
    for (const std::filesystem::path& folder : {dir.Path(), shm}) {
        SCOPED_TRACE(folder.string());
        std::filesystem::create_directories(folder);
        auto source = StoreWithRamp(folder / "source.wfc", 300'000);
        auto target = StoreWithRamp(dir / "target.wfc", 300'000);
        EXPECT_EQ(target->ReadSample16(5), 5); // a cached page, to be dropped
        target->Seek(4, TSeekOrigin::Begin);
        source->Seek(7, TSeekOrigin::Begin);
        target->CopyRangeFrom(*source, 200'000, 400'000);
        EXPECT_EQ(target->Position(), 400'004);
        EXPECT_EQ(source->Position(), 7);
        EXPECT_EQ(target->ReadSample16(1), 1);
        EXPECT_EQ(target->ReadSample16(5), static_cast<int16_t>(100'003));
        EXPECT_EQ(target->ReadSample16(200'001), static_cast<int16_t>(299'999));
        EXPECT_EQ(target->ReadSample16(200'002), static_cast<int16_t>(200'002));
        EXPECT_THROW(target->CopyRangeFrom(*source, 500'000, 200'000), TError);
        THandleStream full("/dev/full", fmOpenWrite);
        EXPECT_THROW(full.CopyRangeFrom(*source, 0, 1000), TError);
    }
    std::filesystem::remove_all(shm);
}

// Samples read back to front, by jumps, sequentially (where whole blocks are read ahead)
// and in both widths at once give the file's bytes; a write between sequential reads is
// seen at once.
TEST(TtqFileStream, SamplesReadInAnyOrderAndWidthAreTheFilesBytes) {
    test::TTempDir dir;
    constexpr int kSamples = 150'000; // 146 whole pages of 16-bit samples and a short one
    auto store = StoreWithRamp(dir / "s.wfc", kSamples);
    std::vector<int16_t> file(kSamples);
    store->ReadAt(file.data(), kSamples * 2, 0);
    const auto frameAt = [&](int64_t i) { return MakeFrame(file[2 * i], file[2 * i + 1]); };
    std::vector<int64_t> forward(kSamples), jumps;
    std::iota(forward.begin(), forward.end(), 0);
    const std::vector<int64_t> backward(forward.rbegin(), forward.rend());
    for (int64_t i = 0; i < 4000; ++i)
        jumps.push_back(i * 7919 % kSamples);
    const std::pair<const char*, const std::vector<int64_t>*> orders[] = {
        {"forward", &forward}, {"backward", &backward}, {"jumps", &jumps}};
    for (const auto& [name, order] : orders) {
        SCOPED_TRACE(name);
        store->ResetBuffers();
        for (const int64_t i : *order) {
            ASSERT_EQ(store->ReadSample16(i), file[i]) << i;
            // The frame holding sample i, read between the samples: each width keeps to
            // its own pages.
            if (i % 3 == 0) {
                ASSERT_EQ(store->ReadSample32(i / 2), frameAt(i / 2)) << i;
            }
        }
        for (int64_t i = 0; i < kSamples / 2; ++i)
            ASSERT_EQ(store->ReadSample32(i), frameAt(i)) << i;
    }
    EXPECT_EQ(store->ReadSample16(-1), 0);
    EXPECT_EQ(store->ReadSample32(-1), 0u);

    store->ResetBuffers();
    for (int64_t i = 0; i < 70'000; ++i)
        ASSERT_EQ(store->ReadSample16(i), file[i]);
    const int16_t changed = -3;
    store->Seek(70'500 * 2, TSeekOrigin::Begin);
    store->Write(&changed, 2);
    EXPECT_EQ(store->ReadSample16(70'500), changed);
    EXPECT_EQ(store->ReadSample16(70'501), file[70'501]);
}

// Zeros over whole file-system blocks are made in place where the file system can (the
// temp folder) and written where it cannot (/dev/shm): either way the file, a page cached
// before and the decimated copy read as if every zero had been written, for ranges with
// unaligned edges, inside one block, of whole blocks and past the end.
TEST(TtqFileStream, ZerosMadeInPlaceOrWrittenReadAlike) {
    test::TTempDir dir;
    const std::filesystem::path shm = "/dev/shm/tq-zeros-" + std::to_string(::getpid());
    const struct {
        int64_t Offset, Count;
    } ranges[] = {{1, 10}, {4095, 4099}, {3, 400'001}, {8192, 16384}, {590'000, 20'000}};
    for (const std::filesystem::path& folder : {dir.Path(), shm}) {
        std::filesystem::create_directories(folder);
        for (const auto& range : ranges) {
            SCOPED_TRACE(folder.string() + " " + std::to_string(range.Offset) + "+" + std::to_string(range.Count));
            auto store = StoreWithRamp(folder / "z.wfc", 300'000);
            std::vector<uint8_t> expected(600'000);
            store->ReadAt(expected.data(), 600'000, 0);
            expected.resize(static_cast<size_t>(std::max<int64_t>(600'000, range.Offset + range.Count)));
            std::fill_n(expected.begin() + range.Offset, range.Count, 0);
            const int64_t inside = (range.Offset + 1) / 2;
            EXPECT_NE(store->ReadSample16(inside), 0); // a cached page, to be dropped
            store->Seek(range.Offset, TSeekOrigin::Begin);
            store->WriteZeros(range.Count);
            EXPECT_EQ(store->Position(), range.Offset + range.Count);
            std::vector<uint8_t> bytes(expected.size() + 1);
            ASSERT_EQ(store->ReadAt(bytes.data(), static_cast<int64_t>(bytes.size()), 0),
                      static_cast<int64_t>(expected.size()));
            bytes.pop_back();
            EXPECT_EQ(bytes, expected);
            EXPECT_EQ(store->ReadSample16(inside), 0);
            EXPECT_TRUE(test::DecimatedCopyMatchesFile(*store));
        }
    }
    THandleStream full("/dev/full", fmOpenWrite);
    EXPECT_THROW(full.WriteZeros(1000), TError);
    std::filesystem::remove_all(shm);
}
