#include "engine/document/TtqFileStream.h"
#include "engine/shell/Errors.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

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
