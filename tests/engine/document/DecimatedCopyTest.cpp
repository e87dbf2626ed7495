/*
 * Checks that a store's decimated copy stays equal to the file through every kind of change. The
 * copy holds four bytes for each 1024-byte stride. For a store opened on an existing file, lacking
 * strides are filled lazily. Pattern gives reproducible nonzero bytes for each seed, and WriteAt
 * places them at an offset. DecimatedCopyMatchesFile compares the copy with the file after each
 * step. A file size limit makes writes and kernel copies fail halfway.
 */
#include "engine/document/TqStreams.h"
#include "engine/document/TtqFileStream.h"
#include "engine/shell/Errors.h"
#include "support/DecimatedCopyCheck.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace tq::test {
namespace {

// Values stay in 1 to 251, so no byte is zero and a stale zero held in the copy cannot match by
// chance.
std::vector<uint8_t> Pattern(int64_t bytes, int seed) {
    std::vector<uint8_t> data(static_cast<size_t>(bytes));
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>((i * 131 + static_cast<size_t>(seed) * 17 + (i >> 8)) % 251 + 1);
    return data;
}

void WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& data) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Writes count pattern bytes at offset; the write at 13000 below leaves zeros between the old end
// and the offset.
void WriteAt(TtqFileStream& store, int64_t offset, int64_t count, int seed) {
    const auto data = Pattern(count, seed);
    store.Seek(offset, TSeekOrigin::Begin);
    store.Write(data.data(), count);
}

// Each change touches held bytes in its own way: partly, past the end, by kernel copy, by
// the splices that shift the tail, through the sample buffer.
TEST(DecimatedCopy, FollowsEveryKindOfStoreChange) {
    TTempDir dir;
    WriteFile(dir / "source.raw", Pattern(70000, 9));
    THandleStream source(dir / "source.raw", fmOpenRead);
    TtqFileStream store(dir / "s.wfc", fmCreate);
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"first write", [&] { WriteAt(store, 0, 10000, 1); }},
        {"writes over part of the held bytes",
         [&] {
             // Each write overlaps part of the four held bytes at 1024, 2048 and 3072: for
             // example, 1022 + 5 covers 1022 to 1026.
             WriteAt(store, 1022, 5, 2);
             WriteAt(store, 2047, 3, 3);
             WriteAt(store, 3074, 1, 4);
         }},
        {"a write past the end leaves zeros between", [&] { WriteAt(store, 13000, 10, 5); }},
        {"cut inside a stride's held bytes", [&] { store.SetSize(8 * 1024 + 2); }},
        {"grown again with zeros", [&] { store.SetSize(12 * 1024 + 1); }},
        {"kernel copy at an odd offset",
         [&] {
             // 513 is not a multiple of 1024, so the copied range starts inside a stride.
             store.Seek(513, TSeekOrigin::Begin);
             store.CopyRangeFrom(source, 7, 60000);
         }},
        {"a gap opened and filled", [&] { InsertBytes(store, Pattern(3001, 6).data(), 3001, 1500); }},
        {"bytes deleted", [&] { DeleteBytes(store, 2049, 700); }},
        {"buffered samples",
         [&] {
             store.ResetBuffers();
             // Samples 101 to 3100 go through the sample buffer and reach the file only at
             // FlushSamples, after which the copy must match.
             for (int64_t i = 0; i < 3000; ++i)
                 store.WriteSample32(static_cast<uint32_t>(i * 2654435761u), 101 + i);
             store.FlushSamples();
         }},
        {"emptied and written again",
         [&] {
             // Shrinking to zero must drop every held stride before the new write.
             store.SetSize(0);
             WriteAt(store, 0, 5000, 7);
         }},
    };
    for (const auto& [name, change] : changes) {
        change();
        // Each change is checked right after it runs, so a mismatch names the change that caused
        // it.
        EXPECT_TRUE(DecimatedCopyMatchesFile(store)) << name;
    }
}

TEST(DecimatedCopy, AStoreOpenedOnAFileReadsEachLackingStrideOnce) {
    TTempDir dir;
    const auto data = Pattern(100000, 3);
    WriteFile(dir / "s.wfc", data);
    TtqFileStream store(dir / "s.wfc", fmOpenReadWrite);
    // Opened on an existing file, the store knows no stride yet.
    EXPECT_FALSE(store.Decimated().Known(5));
    const int64_t reads = store.FileReads();
    uint32_t expected = 0;
    std::memcpy(&expected, data.data() + 5 * 1024, 4);
    // The first request for stride 5 reads the file once; the repeat is served from the copy, so
    // FileReads grows by exactly one.
    EXPECT_EQ(store.DecimatedBytes(5 * 1024), expected);
    EXPECT_EQ(store.DecimatedBytes(5 * 1024), expected);
    EXPECT_EQ(store.FileReads(), reads + 1);
    EXPECT_TRUE(DecimatedCopyMatchesFile(store, false));

    store.CompleteDecimated();
    EXPECT_TRUE(DecimatedCopyMatchesFile(store));
    // 100000 bytes make 98 strides of four bytes, 392 bytes, well under a hundredth of the size.
    EXPECT_LT(store.Decimated().MemoryBytes() * 100, store.Size());
}

// A write or kernel copy cut short at a size limit (a full disk): the copy holds nothing
// the file does not.
TEST(DecimatedCopy, AChangeThatFailsHalfwayLeavesNoWrongBytes) {
    TTempDir dir;
    WriteFile(dir / "source.raw", Pattern(20000, 4));
    THandleStream source(dir / "source.raw", fmOpenRead);
    TtqFileStream store(dir / "s.wfc", fmCreate);
    WriteAt(store, 0, 4000, 1);
    // The limit is 6146 bytes, so the write from 4000 to 9000 crosses it and throws, and so does a
    // 20000-byte copy from the end.
    TFileSizeLimit limit(6 * 1024 + 2);
    EXPECT_THROW(WriteAt(store, 4000, 5000, 2), TError);
    EXPECT_TRUE(DecimatedCopyMatchesFile(store, false));
    store.Seek(store.Size(), TSeekOrigin::Begin);
    EXPECT_THROW(store.CopyRangeFrom(source, 0, 20000), TError);
    EXPECT_TRUE(DecimatedCopyMatchesFile(store, false));
    // The held bytes at every stride start are compared with the four bytes actually read back
    // from the file.
    for (int64_t offset = 0; offset < store.Size(); offset += 1024) {
        uint32_t expected = 0;
        store.ReadAt(&expected, 4, offset);
        EXPECT_EQ(store.DecimatedBytes(offset), expected) << offset;
    }
}

} // namespace
} // namespace tq::test
