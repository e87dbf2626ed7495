#include "engine/document/TqStreams.h"
#include "engine/document/TtqFileStream.h"
#include "engine/shell/Errors.h"
#include "support/TempDir.h"

#include <csignal>
#include <gtest/gtest.h>
#include <numeric>
#include <sys/resource.h>

using namespace tq;

namespace {

std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return bytes;
}

TMemoryStream StreamOf(const std::vector<uint8_t>& bytes) {
    TMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    return stream;
}

// Counts block writes, to see how a splice moves the tail.
class TCountingStream : public TMemoryStream {
public:
    int64_t Write(const void* buffer, int64_t count) override {
        writes.push_back(count);
        return TMemoryStream::Write(buffer, count);
    }
    std::vector<int64_t> writes;
};

// Fails one chosen write, as a disk that fills up halfway through a splice would: it
// first writes written bytes of it (a write cut short), or fails the resize instead, or
// fails every later write too.
class TFailingStream : public TMemoryStream {
public:
    TFailingStream(int failAt, int64_t written = 0, bool failResize = false, bool failLater = false)
        : failAt_(failAt), written_(written), failResize_(failResize), failLater_(failLater) {}
    int64_t Write(const void* buffer, int64_t count) override {
        if (++writes_ == failAt_ || (failLater_ && writes_ > failAt_)) {
            TMemoryStream::Write(buffer, std::min(count, written_));
            throw TError(TErrorKind::Io, "Cannot write file \"x\". No space left on device");
        }
        return TMemoryStream::Write(buffer, count);
    }
    void SetSize(int64_t size) override {
        if (failResize_ && size < Size())
            throw TError(TErrorKind::Io, "Cannot write file \"x\". Input/output error");
        TMemoryStream::SetSize(size);
    }

private:
    int failAt_;
    int64_t written_;
    bool failResize_;
    bool failLater_;
    int writes_ = 0;
};

} // namespace

struct TDeleteCase {
    int64_t count;
    int64_t position;
    size_t expectedSize;
};

TEST(DeleteBytes, RemovesTruncatesOrIgnores) {
    const auto bytes = Pattern(200000);
    const TDeleteCase cases[] = {
        {1000, 200000, 200000}, // position at the end: nothing
        {1000, 250000, 200000}, // past the end: nothing
        {0, 10, 200000},        // empty count: nothing
        {-5, 10, 200000},       // negative count: nothing
        {1000, -1, 200000},     // negative position: nothing
        {5000, 199000, 199000}, // range past the end: truncate at the position
        {70000, 1234, 130000},  // a real removal that needs several 65535-byte moves
    };
    for (const auto& c : cases) {
        auto stream = StreamOf(bytes);
        DeleteBytes(stream, c.count, c.position);
        ASSERT_EQ(stream.Data().size(), c.expectedSize) << c.count << " at " << c.position;
        if (c.expectedSize == 130000) {
            std::vector<uint8_t> expected(bytes.begin(), bytes.begin() + 1234);
            expected.insert(expected.end(), bytes.begin() + 71234, bytes.end());
            EXPECT_EQ(stream.Data(), expected);
        }
    }
}

struct TFailedDeleteCase {
    int64_t count;
    int64_t position;
    int failAt;      // the write that fails (0: none)
    int64_t written; // bytes of it that reach the stream first
    bool failResize;
};

// Whatever part of the tail has moved down when a write or the final resize fails, the
// stream is put back byte for byte: the moved bytes from their new place or the block in
// hand, the overwritten removed bytes from their saved copy.
TEST(DeleteBytes, AFailureHalfwayPutsEverythingBack) {
    const auto bytes = Pattern(200000);
    // Write 1 fills the stream; the splice's block writes follow.
    const TFailedDeleteCase cases[] = {
        {70000, 1234, 2, 0, false},     // the first block, nothing written
        {70000, 1234, 2, 30000, false}, // the first block cut short inside the removed range
        {70000, 1234, 3, 40000, false}, // the second block cut short across the range's end
        {100, 1000, 3, 65535, false},   // a small range, each block over its own source
        {100, 1000, 5, 100, false},     // the last, short block
        {70000, 1234, 0, 0, true},      // every byte moved, then the resize fails
    };
    for (const auto& c : cases) {
        TFailingStream stream(c.failAt, c.written, c.failResize);
        stream.Write(bytes.data(), 200000);
        const auto first = bytes.begin() + c.position;
        TMemoryStream removed = StreamOf(std::vector<uint8_t>(first, first + c.count));
        EXPECT_THROW(DeleteBytes(stream, c.count, c.position, RemovedBytesIn(removed)), TError) << c.failAt;
        EXPECT_EQ(stream.Data(), bytes) << c.count << " at " << c.position << ", write " << c.failAt;
    }
}

// When even putting back fails, the caller learns that the store is not as it was.
TEST(DeleteBytes, AFailedPutBackSaysTheStoreIsDamaged) {
    const auto bytes = Pattern(200000);
    TFailingStream stream(3, 0, false, true); // the second block fails, and every write after it
    stream.Write(bytes.data(), 200000);
    TMemoryStream removed = StreamOf(std::vector<uint8_t>(bytes.begin() + 1234, bytes.begin() + 71234));
    EXPECT_THROW(DeleteBytes(stream, 70000, 1234, RemovedBytesIn(removed)), TStoreNotRestored);
}

TEST(InsertGap, MovesTheTailInWholeBlocksFromTheEnd) {
    const auto bytes = Pattern(200000);
    TCountingStream stream;
    stream.Write(bytes.data(), 200000);
    stream.writes.clear();

    InsertGap(stream, 0, 10);
    EXPECT_EQ(stream.writes, (std::vector<int64_t>{65536, 65536, 65536, 3392}));
    ASSERT_EQ(stream.Size(), 200010);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), stream.Data().begin() + 10));
}

TEST(InsertGap, AFailureHalfwayPutsTheTailBack) {
    const auto bytes = Pattern(200000);
    for (const int failAt : {2, 3, 4, 5}) { // a block write, or the remainder's write
        TFailingStream stream(failAt);
        stream.Write(bytes.data(), 200000);
        EXPECT_THROW(InsertGap(stream, 1000, 10), TError) << failAt;
        EXPECT_EQ(stream.Data(), bytes) << "failing write " << failAt;
    }
}

TEST(InsertGap, AtTheEndOnlyGrows) {
    auto stream = StreamOf(Pattern(5000));
    InsertGap(stream, 5000, 300);
    EXPECT_EQ(stream.Size(), 5300);
    const auto bytes = Pattern(5000);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), stream.Data().begin()));
}

TEST(InsertGap, RefusesAPositionOutsideTheStream) {
    for (const int64_t position : {int64_t{-1}, int64_t{5001}}) {
        auto stream = StreamOf(Pattern(5000));
        EXPECT_THROW(InsertGap(stream, position, 10), TError) << position;
        EXPECT_THROW(InsertBytes(stream, "x", 1, position), TError) << position;
        TMemoryStream source = StreamOf(Pattern(3));
        EXPECT_THROW(InsertStream(stream, source, position), TError) << position;
        EXPECT_EQ(stream.Data(), Pattern(5000)) << "the stream must stay as it was";
    }
}

TEST(InsertBytesAndStream, SpliceTheirDataIn) {
    const auto bytes = Pattern(100000);
    auto stream = StreamOf(bytes);
    InsertBytes(stream, "abc", 3, 70000);
    TMemoryStream source = StreamOf({9, 8, 7, 6});
    source.Seek(2, TSeekOrigin::Begin); // the whole source goes in, whatever its position
    InsertStream(stream, source, 1);

    std::vector<uint8_t> expected(bytes.begin(), bytes.begin() + 70000);
    expected.insert(expected.end(), {'a', 'b', 'c'});
    expected.insert(expected.end(), bytes.begin() + 70000, bytes.end());
    expected.insert(expected.begin() + 1, {9, 8, 7, 6});
    EXPECT_EQ(stream.Data(), expected);
}

TEST(AppendZeros, AppendsExactlyTheCount) {
    for (const int64_t count : {int64_t{0}, int64_t{1}, int64_t{1024}, int64_t{2500}}) {
        auto stream = StreamOf({1, 2, 3});
        AppendZeros(stream, count);
        ASSERT_EQ(stream.Size(), 3 + count);
        EXPECT_TRUE(std::all_of(stream.Data().begin() + 3, stream.Data().end(), [](uint8_t b) { return b == 0; }));
    }
}

TEST(ClipSample, LimitsToPlusMinus32767) {
    const std::pair<int32_t, int16_t> cases[] = {
        {40000, 32767}, {32767, 32767}, {-32768, -32767}, {-40000, -32767}, {-32766, -32766}, {0, 0}, {1234, 1234},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ClipSample(in), out) << in;
}

// A store over 2 GiB (a three-hour stereo recording) splices at 64-bit offsets. The file
// is sparse, so only the moved tail touches the disk.
TEST(Splice, WorksPastTwoGibibytes) {
    test::TTempDir dir;
    TtqFileStream store(dir / "big.wfc", fmCreate);
    const int64_t twoGiB = int64_t{1} << 31;
    const int64_t size = twoGiB + 200000;
    store.SetSize(size);
    const auto tail = Pattern(100000);
    store.Seek(size - 100000, TSeekOrigin::Begin);
    store.Write(tail.data(), 100000);

    const int64_t position = twoGiB + 50000;
    InsertBytes(store, "GAP!", 4, position);
    ASSERT_EQ(store.Size(), size + 4);
    std::vector<uint8_t> read(100000);
    store.Seek(size + 4 - 100000, TSeekOrigin::Begin);
    store.ReadBuffer(read.data(), 100000);
    EXPECT_EQ(read, tail);
    char gap[4];
    store.Seek(position, TSeekOrigin::Begin);
    store.ReadBuffer(gap, 4);
    EXPECT_EQ(std::string(gap, 4), "GAP!");
    EXPECT_EQ(store.ReadSample16((position + 2) / 2), static_cast<int16_t>('P' | ('!' << 8)));

    DeleteBytes(store, 4, position);
    ASSERT_EQ(store.Size(), size);
    store.Seek(size - 100000, TSeekOrigin::Begin);
    store.ReadBuffer(read.data(), 100000);
    EXPECT_EQ(read, tail);
}

// Runs in a child process: opens a gap in a store that a file-size limit stops halfway.
[[noreturn]] void SpliceUnderAFileSizeLimit(const std::filesystem::path& file) {
    std::signal(SIGXFSZ, SIG_IGN);
    TtqFileStream store(file, fmCreate);
    const auto bytes = Pattern(300000);
    store.Write(bytes.data(), 300000);
    const rlimit limit{310000, 310000};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
        InsertGap(store, 1000, 20000);
    } catch (const TError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        std::exit(3);
    }
    std::exit(0);
}

// The routine raises instead of going on as if the bytes had been written.
TEST(Splice, AWriteFailureInsideASpliceRaises) {
    test::TTempDir dir;
    EXPECT_EXIT(SpliceUnderAFileSizeLimit(dir / "limited.wfc"), testing::ExitedWithCode(3),
                "Cannot write file \".*limited.wfc\". File too large");
}
