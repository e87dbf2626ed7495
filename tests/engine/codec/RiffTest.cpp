/*
 * Builds small WAVE files byte by byte and checks that TdeRIFFAudioReader accepts the sound ones
 * and throws EACMAudioReadError on the rest, that TdeRIFFAudioWriter writes the right sizes and
 * pad byte, and that TdeSubStream stays inside its window. Put32, Chunk and Riff build a file from
 * the inside out. Each chunk is an id, a little-endian length and a body padded to an even size,
 * and Riff wraps the chunks in a RIFF/WAVE header. StreamOf turns the bytes into a memory stream
 * rewound to 0, which the reader needs before it is constructed.
 */
#include "CodecSupport.h"

#include "engine/codec/AcmErrors.h"
#include "engine/codec/FormatChooser.h"

#include <gtest/gtest.h>

namespace tq::test {
namespace {

// Appends value little-endian, low byte first, so 40 becomes 28 00 00 00 in hex.
void Put32(std::string& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i)));
}

// A declared value of UINT32_MAX means "use the body size"; any other value is written as given,
// so a chunk can claim more bytes than it holds. The pad byte follows an odd body but is never
// counted in the length: "abc" gives a length of 3 and 4 body bytes.
std::string Chunk(const std::string& id, const std::string& body, uint32_t declared = UINT32_MAX) {
    std::string chunk = id;
    Put32(chunk, declared == UINT32_MAX ? static_cast<uint32_t>(body.size()) : declared);
    chunk += body;
    if (body.size() % 2)
        chunk.push_back('\0');
    return chunk;
}

// Gives a 16-byte PCM fmt body (mono, 8000 Hz, 16-bit), cut short or zero-filled to size; size 18
// adds an extra-size field of zero.
std::string PcmFmtBody(size_t size = 16) {
    const TdeWaveFormat format = PcmFormat(1, 8000, 16);
    std::string body(reinterpret_cast<const char*>(format.Data()), 16);
    body.resize(size, '\0');
    return body;
}

std::string Riff(const std::string& chunks) {
    std::string file = "RIFF";
    // The RIFF length counts the "WAVE" tag plus the chunks but not the 8-byte header, so Riff("")
    // writes 4.
    Put32(file, static_cast<uint32_t>(chunks.size() + 4));
    return file + "WAVE" + chunks;
}

TMemoryStream StreamOf(const std::string& bytes) {
    TMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Rewinds so the reader starts at the RIFF tag.
    stream.SetPosition(0);
    return stream;
}

// One reader case: Valid says whether construction succeeds, and DataSize is the expected data
// length, which is 0 for the invalid cases.
struct TRiffCase {
    const char* Name;
    std::string Bytes;
    bool Valid;
    int64_t DataSize;
};

TEST(RiffReader, AcceptsWhatIsSoundAndRefusesWhatIsNot) {
    const std::string sample4 = "\x01\x02\x03\x04";
    // The valid cases check four things: unknown chunks are skipped with their pad byte, chunk ids
    // match without regard to case, an odd data length is reported without its pad, and a data
    // length past the file end is clamped to the 4 bytes present. The invalid cases cover fmt
    // sizes out of bounds, an extra-size field larger than its chunk, a missing chunk, a wrong
    // tag, a RIFF length of 0 and no bytes at all.
    const TRiffCase cases[] = {
        {"plain", Riff(Chunk("fmt ", PcmFmtBody()) + Chunk("data", sample4)), true, 4},
        {"odd LIST chunk before fmt", Riff(Chunk("LIST", "abc") + Chunk("fmt ", PcmFmtBody()) + Chunk("data", sample4)),
         true, 4},
        {"chunk ids in other case", Riff(Chunk("FMT ", PcmFmtBody()) + Chunk("DATA", sample4)), true, 4},
        {"3 data bytes and the pad byte", Riff(Chunk("fmt ", PcmFmtBody()) + Chunk("data", "\x01\x02\x03")), true, 3},
        {"data length past the end", Riff(Chunk("fmt ", PcmFmtBody()) + Chunk("data", sample4, 0xFFFFFFFF)), true, 4},
        {"600-byte fmt chunk", Riff(Chunk("fmt ", PcmFmtBody(600)) + Chunk("data", sample4)), false, 0},
        {"fmt chunk shorter than 16", Riff(Chunk("fmt ", PcmFmtBody(14)) + Chunk("data", sample4)), false, 0},
        {"extra size past the chunk",
         Riff(Chunk("fmt ", PcmFmtBody(18).replace(16, 2, "\x40\x00", 2)) + Chunk("data", sample4)), false, 0},
        {"no data chunk", Riff(Chunk("fmt ", PcmFmtBody())), false, 0},
        {"no fmt chunk", Riff(Chunk("data", sample4)), false, 0},
        {"not RIFF", "RIFX" + Riff("").substr(4), false, 0},
        {"RIFF length 0", std::string("RIFF\0\0\0\0WAVE", 12), false, 0},
        {"empty", "", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto stream = StreamOf(c.Bytes);
        if (!c.Valid) {
            // The reader checks the file in its constructor, so an invalid file throws before any
            // read.
            EXPECT_THROW(TdeRIFFAudioReader reader(stream), EACMAudioReadError);
            continue;
        }
        TdeRIFFAudioReader reader(stream);
        EXPECT_EQ(reader.DataSize(), c.DataSize);
        EXPECT_EQ(reader.Format().SamplesPerSec(), 8000u);
        std::vector<uint8_t> data(16);
        // Asking for 16 bytes returns only DataSize, so reads stop at the end of the data chunk,
        // not at the end of the buffer.
        EXPECT_EQ(reader.ReadData(data.data(), 16), c.DataSize);
        EXPECT_EQ(data[0], 1);
    }
}

TEST(RiffWriter, WritesTheLayoutWithPadByteAndSizes) {
    TMemoryStream stream;
    {
        // The bytes are read only after Complete and after this scope ends, so everything the
        // writer emits is in the stream.
        TdeRIFFAudioWriter writer(stream);
        writer.Format = PcmFormat(1, 8000, 16);
        writer.WriteData("\x01\x02\x03", 3);
        writer.Complete();
    }
    const auto& bytes = stream.Data();
    // 44 header bytes plus 3 data bytes plus one pad byte.
    ASSERT_EQ(bytes.size(), 44u + 4u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(bytes[4], 40); // file length - 8
    EXPECT_EQ(bytes[16], 16); // PCM "fmt " chunk is 16 bytes
    EXPECT_EQ(bytes[40], 3);  // data length without the pad byte
    // The last byte is the pad byte after the odd-length data.
    EXPECT_EQ(bytes[47], 0);
}

TEST(RiffWriter, CompressedFormatWritesExtraBytesAndAWriterWithoutDataAValidFile) {
    TTempDir dir;
    TdeWaveFormat ima = *FindWritableFormat("ima-adpcm")->Build(1, 8000);
    WriteWave(dir / "empty.wav", ima, nullptr, 0);
    const auto bytes = ReadAll(dir / "empty.wav");
    // RIFF header 12, fmt header 8 plus a 20-byte body, and a data header of 8 with an empty body.
    ASSERT_EQ(bytes.size(), 12u + 8u + 20u + 8u);
    EXPECT_EQ(bytes[16], 20); // 18 + 2 extra bytes
    // soxi -s prints the sample count; "0" shows that sox accepts a file with no samples.
    const auto info = RunCommand("soxi -s " + Quoted(dir / "empty.wav"));
    EXPECT_EQ(info.Status, 0);
    EXPECT_EQ(info.Output, "0\n");
}

TEST(SubStream, ClampsReadsAndSeeksAndRefusesWritesPastItsEnd) {
    auto base = StreamOf("0123456789");
    // A 5-byte window starting at offset 2 of base, so it reads "23456".
    TdeSubStream sub(base, 2, 5);
    char buffer[10] = {};
    EXPECT_EQ(sub.Read(buffer, 10), 5);
    EXPECT_EQ(std::string(buffer, 5), "23456");
    // Seeks are clamped to 0 through 5 in window coordinates.
    EXPECT_EQ(sub.Seek(-100, TSeekOrigin::Current), 0);
    EXPECT_EQ(sub.Seek(100, TSeekOrigin::Begin), 5);
    sub.SetPosition(3);
    // At position 3 only 2 bytes fit, so the 3-byte write throws. The position stays at 3: the
    // 2-byte write lands at base offsets 5 and 6, and offset 7 still holds '7'.
    EXPECT_THROW(sub.Write("abc", 3), ESubStreamError);
    sub.Write("ab", 2);
    EXPECT_EQ(std::string(base.Data().begin(), base.Data().end()), "01234ab789");
}

} // namespace
} // namespace tq::test
