/*
 * Exercises the codec module through whole-file loads, saves and probes, checking what lands in
 * the document, in the temp folder's store files, in the messages and in the event log. Le32 and
 * WaveBytes build WAVE files byte by byte, so a test can set the fmt chunk's size, the declared
 * data length and the fact count apart from the data the file carries. Many inputs are first made
 * by the module's own save: a maker TOpened loads a PCM file, picks a format and saves. The result
 * is then reopened, and reference tools (sox, soxi, ffprobe) confirm that other programs read what
 * was written. Each test runs in the CodecModule fixture, whose fresh temp directory and cleared
 * event log keep tests from seeing each other's files or log lines.
 */
#include "CodecSupport.h"

#include "engine/codec/DocumentModel.h"
#include "engine/codec/FormatChooser.h"
#include "engine/diagnostics/EventLog.h"
#include "engine/shell/Errors.h"
#include "support/FileSizeLimit.h"
#include "support/Unprivileged.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace tq::test {
namespace {

// Encodes value as four little-endian bytes, lowest first, the way RIFF sizes are stored;
// 0x01020304 gives the bytes 04 03 02 01.
std::string Le32(uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i)));
    return bytes;
}

// A WAVE file whose "fmt " chunk is padded to fmtSize bytes; dataSize overrides the
// declared data length; a "fact" chunk goes before the data when fact is given.
std::string WaveBytes(const TdeWaveFormat& format, const std::string& data, size_t fmtSize = 0,
                      uint32_t dataSize = UINT32_MAX, std::optional<uint32_t> fact = std::nullopt) {
    // Starts from the format's stored bytes; resize only grows, so an fmtSize below the stored
    // size leaves the chunk as it is, and any padding is zeros.
    std::string fmt(reinterpret_cast<const char*>(format.Data()), format.StoredSize());
    fmt.resize(std::max(fmt.size(), fmtSize), '\0');
    // The chunk size written is the padded length, so a reader must skip the whole padded chunk to
    // reach the next one.
    std::string chunks = "fmt " + Le32(static_cast<uint32_t>(fmt.size())) + fmt;
    if (fact)
        chunks += "fact" + Le32(4) + Le32(*fact);
    // UINT32_MAX is the sentinel for declaring the real length; any other value is written as the
    // declared length even when the data is shorter.
    chunks += "data" + Le32(dataSize == UINT32_MAX ? static_cast<uint32_t>(data.size()) : dataSize) + data;
    // The RIFF size counts the "WAVE" tag plus all chunks, hence the extra 4: 32 bytes of chunks
    // give a size field of 36.
    return "RIFF" + Le32(static_cast<uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

// Copies samples in the host's byte order, which matches WAVE's little-endian samples on a
// little-endian machine.
std::string Bytes(const std::vector<int16_t>& samples) {
    return std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
}

std::string Bytes(const std::vector<float>& samples) {
    return std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 4);
}

// Collects every entry whose name starts with a dot; the save tests expect none, so any hidden
// working file left beside a target shows up here.
std::vector<std::string> HiddenFiles(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(".", 0) == 0)
            names.push_back(entry.path().filename().string());
    return names;
}

// Enables and clears the event log before every test and disables it after, so Logged sees only
// lines written during the current test.
class CodecModule : public ::testing::Test {
protected:
    void SetUp() override {
        EventLog().SetEnabled(true);
        EventLog().Clear();
    }
    void TearDown() override { EventLog().SetEnabled(false); }

    // Compares against whole log lines, so the expected text must match a line exactly, not just
    // part of one.
    bool Logged(const std::string& line) const {
        const auto lines = EventLog().Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    TTempDir dir_;
    // Initialised after dir_ because it is declared after it; this Temp subfolder is the temp
    // folder every TOpened here gets, so StoreFilesIn(temp_) counts only this test's store files.
    std::filesystem::path temp_ = [this] {
        std::filesystem::create_directory(dir_ / "Temp");
        return dir_ / "Temp";
    }();
};

// Every case gets a fresh module and must end with no store pointer, exactly one "Can not decode"
// message naming the file, and no .wfc file left in the temp folder.
TEST_F(CodecModule, BrokenOrForeignFilesGiveOneMessageNoDocumentAndNoStore) {
    // A PCM format whose tag is replaced, so the file is well formed but names an encoding no
    // reader handles.
    TdeWaveFormat unknown = PcmFormat(1, 8000);
    unknown.SetFormatTag(0x1234);
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "hello, this is not audio"},
        {"RIFF header only", "RIFF" + Le32(4) + "WAVE"},
        {"no data chunk", WaveBytes(PcmFormat(1, 8000), "").substr(0, 36)},
        {"unknown encoding", WaveBytes(unknown, std::string(400, 'x'))},
        {"random bytes", std::string(4096, '\x5A')},
    };
    // Each case overwrites the same path, so the expected message text is the same for all cases
    // and only SCOPED_TRACE tells a failing case apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto file = dir_ / "broken.wav";
        WriteAll(file, c.Bytes);
        TOpened opened(temp_);
        opened.Load(file);
        EXPECT_EQ(opened.Data.Store, nullptr);
        ASSERT_EQ(opened.Messages.size(), 1u);
        EXPECT_EQ(opened.Messages[0], "Can not decode the file \"" + file.string() + "\"");
        EXPECT_EQ(StoreFilesIn(temp_), 0);
    }
}

// MPEG Layer-3 data that cannot become the document at the header's rate is refused
// like any undecodable file, and the decoding libraries write nothing on the terminal.
TEST_F(CodecModule, UndecodableMpegDataIsRefusedQuietly) {
    // One second of mono 22050 Hz tone, which the module's own save then turns into an MPEG
    // Layer-3 WAVE file.
    WritePcm16(dir_ / "pcm.wav", 1, 22050, TestSignal(1, 22050, 22050));
    {
        TOpened maker(temp_);
        maker.Load(dir_ / "pcm.wav");
        maker.Codec.ChooseWaveFormat(*FindWritableFormat("mp3")->Build(1, 22050));
        maker.Codec.FileName = dir_ / "mp3.wav";
        TNoProgress none;
        ASSERT_TRUE(maker.Codec.SaveFile(maker.Data, none));
    }
    // Reads the saved file back for its format and its raw compressed stream, which the cases
    // below reuse under altered headers.
    THandleStream file(dir_ / "mp3.wav", fmOpenRead);
    TdeRIFFAudioReader reader(file);
    const TdeWaveFormat format = reader.Format();
    std::string stream(static_cast<size_t>(reader.DataSize()), '\0');
    reader.ReadData(stream.data(), reader.DataSize());
    // 4096 bytes from the same linear congruential step as TestSignal, seeded with 99 and keeping
    // the top byte of each state, so every run sees the same garbage.
    std::string garbage(4096, '\0');
    uint32_t noise = 99;
    for (char& byte : garbage)
        byte = static_cast<char>((noise = noise * 1664525u + 1013904223u) >> 24);
    // Copies the real format and changes only its sample rate, so the header claims 44100 or 11025
    // Hz for a stream encoded at 22050 Hz.
    const auto atRate = [&](uint32_t rate) {
        TdeWaveFormat changed = format;
        changed.SetSamplesPerSec(rate);
        return changed;
    };
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"garbage data", WaveBytes(format, garbage)},
        {"empty data", WaveBytes(format, "")},
        {"header rate above the stream's", WaveBytes(atRate(44100), stream)},
        {"header rate below the stream's", WaveBytes(atRate(11025), stream)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto broken = dir_ / "broken.wav";
        WriteAll(broken, c.Bytes);
        // Cleared for each case so the MPEG Layer-3 check below sees only this load's lines.
        EventLog().Clear();
        TOpened opened(temp_);
        ::testing::internal::CaptureStderr();
        opened.Load(broken);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(opened.Data.Store, nullptr);
        const std::string message = "Can not decode the file \"" + broken.string() + "\"";
        EXPECT_EQ(opened.Messages, std::vector<std::string>{message});
        EXPECT_EQ(StoreFilesIn(temp_), 0);
        const auto lines = EventLog().Lines();
        // The decoder's reason for refusing must reach the event log, prefixed "MPEG Layer-3: ",
        // while the terminal stays silent.
        const auto fromMpeg = [](const std::string& line) { return line.rfind("MPEG Layer-3: ", 0) == 0; };
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), fromMpeg));
    }
    // The sound stream itself opens, at its rate.
    WriteAll(dir_ / "sound.wav", WaveBytes(format, stream));
    TOpened sound(temp_);
    sound.Load(dir_ / "sound.wav");
    ASSERT_NE(sound.Data.Store, nullptr);
    EXPECT_EQ(sound.Data.SampleRate, 22050);
    // 22050 frames of mono 16-bit audio take 44100 bytes, so the store must hold at least the one
    // second that was encoded.
    EXPECT_GE(sound.Data.Store->Size(), 22050 * 2);
}

// Block encodings pad the last block with silence. A save writes the document's length
// in a "fact" chunk, which other tools read too; a reload stops there, and a "fact"
// count the data does not reach (or one never filled in) is not believed.
TEST_F(CodecModule, AFactCountCutsTheLastBlocksPadding) {
    // 1000 mono frames at 8000 Hz, which do not fill a whole number of IMA ADPCM blocks.
    WritePcm16(dir_ / "pcm.wav", 1, 8000, TestSignal(1, 1000, 8000));
    TOpened maker(temp_);
    maker.Load(dir_ / "pcm.wav");
    maker.Codec.ChooseWaveFormat(*FindWritableFormat("ima-adpcm")->Build(1, 8000));
    maker.Codec.FileName = dir_ / "ima.wav";
    TNoProgress none;
    ASSERT_TRUE(maker.Codec.SaveFile(maker.Data, none));
    const std::string probe = "ffprobe -v quiet -show_entries stream=duration_ts -of csv=p=0 ";
    // ffprobe reports 1000 samples, so another tool reads the saved fact count rather than the
    // padded block length.
    EXPECT_EQ(RunCommand(probe + Quoted(dir_ / "ima.wav")).Output, "1000\n");

    THandleStream file(dir_ / "ima.wav", fmOpenRead);
    TdeRIFFAudioReader reader(file);
    const TdeWaveFormat ima = reader.Format();
    std::string blocks(static_cast<size_t>(reader.DataSize()), '\0');
    reader.ReadData(blocks.data(), reader.DataSize());
    // Each 256-byte mono IMA block decodes to 505 frames, so the two blocks hold 1010 frames, 10
    // of them padding.
    const size_t whole = 2 * 505; // two blocks of 256 bytes
    // 1000 frames need two blocks, 2 × 256 = 512 bytes.
    ASSERT_EQ(blocks.size(), 512u);
    const std::string pcm = Bytes(TestSignal(1, 1000, 8000));
    const struct {
        const char* Name;
        std::string Bytes;
        size_t Frames;
    } cases[] = {
        {"IMA ADPCM, as saved", WaveBytes(ima, blocks, 0, UINT32_MAX, 1000), 1000},
        {"IMA ADPCM, fact as the blocks hold", WaveBytes(ima, blocks, 0, UINT32_MAX, whole), whole},
        {"IMA ADPCM, fact past the data", WaveBytes(ima, blocks, 0, UINT32_MAX, 5000), whole},
        {"IMA ADPCM, fact 0", WaveBytes(ima, blocks, 0, UINT32_MAX, 0), whole},
        {"IMA ADPCM, no fact", WaveBytes(ima, blocks), whole},
        {"PCM keeps its data length", WaveBytes(PcmFormat(1, 8000), pcm, 0, UINT32_MAX, 10), 1000},
    };
    // The saved fact of 1000 is believed and a fact of 1010 matches the blocks. A fact of 5000,
    // past the data, and a fact of 0 both fall back to 1010, as does a file without a fact chunk.
    // For PCM the fact of 10 is ignored and the data length gives 1000.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteAll(dir_ / "fact.wav", c.Bytes);
        TOpened opened(temp_);
        opened.Load(dir_ / "fact.wav");
        ASSERT_NE(opened.Data.Store, nullptr);
        // The documents are mono, so the count of 16-bit samples equals the count of frames.
        EXPECT_EQ(StoreSamples(opened.Data).size(), c.Frames);
    }
}

// A 600-byte fmt chunk makes the RIFF reader refuse the file; the load must then go through the
// generic reader (ctWaveAC), with no message, and still give correct samples.
TEST_F(CodecModule, WhatTheRiffReaderRefusesTheGenericReaderOpens) {
    const std::vector<int16_t> pcm = TestSignal(2, 3000);
    const std::vector<float> floats = {0.5f, -0.25f, 1.5f, -1.0f};
    const struct {
        const char* Name;
        std::string Bytes;
        std::string FormatName;
        std::vector<int16_t> Expected;
    } cases[] = {
        {"600-byte fmt chunk, PCM", WaveBytes(PcmFormat(2, 44100), Bytes(pcm), 600), "(WAVE) PCM", pcm},
        {"600-byte fmt chunk, float", WaveBytes(LinearFormat(2, 44100, 32, true), Bytes(floats), 600),
         "(WAVE) IEEEFloat", {16384, -8192, 32767, -32768}},
    };
    // For the float case each value is scaled by 32768 and clipped: 0.5 gives 16384, -0.25 gives
    // -8192, 1.5 clips to 32767 and -1.0 gives -32768.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteAll(dir_ / "fallback.wav", c.Bytes);
        TOpened opened(temp_);
        opened.Load(dir_ / "fallback.wav");
        ASSERT_NE(opened.Data.Store, nullptr);
        EXPECT_TRUE(opened.Messages.empty());
        EXPECT_EQ(opened.Codec.CodecType, TCodecType::ctWaveAC);
        EXPECT_EQ(opened.Data.FormatName, c.FormatName);
        EXPECT_EQ(StoreSamples(opened.Data), c.Expected);
        EXPECT_TRUE(Logged("codec type: ctWaveAC"));
    }
}

// With 100000 declared against the 4000 bytes present (1000 stereo frames of 4 bytes), the load
// keeps exactly the samples that are there, through the RIFF reader path.
TEST_F(CodecModule, ATruncatedDataChunkOpensWhatIsThere) {
    const std::vector<int16_t> pcm = TestSignal(2, 1000);
    for (uint32_t declared : {100000u, 0xFFFFFFFFu}) {
        WriteAll(dir_ / "cut.wav", WaveBytes(PcmFormat(2, 8000), Bytes(pcm), 0, declared));
        TOpened opened(temp_);
        opened.Load(dir_ / "cut.wav");
        ASSERT_NE(opened.Data.Store, nullptr);
        EXPECT_EQ(opened.Codec.CodecType, TCodecType::ctWaveZovure);
        EXPECT_EQ(StoreSamples(opened.Data), pcm);
        EXPECT_TRUE(Logged("codec type: ctWaveZovure"));
    }
}

// 16-bit PCM in the store's own layout is copied as it is, by the kernel on one file
// system and through memory from another (tmpfs): the store holds the data's whole
// frames, and a save gives them back in a file sox reads.
TEST_F(CodecModule, StoreLayoutDataOpensAndSavesByteForByte) {
    // Named after the process id so runs in separate processes do not share the folder; it is
    // removed at the end of the test.
    const std::string shm = "/dev/shm/tq-codec-" + std::to_string(::getpid());
    std::filesystem::create_directories(shm);
    const std::string pcm = Bytes(TestSignal(2, 30000));
    for (const std::filesystem::path& folder : {dir_.Path(), std::filesystem::path(shm)}) {
        SCOPED_TRACE(folder.string());
        // Three trailing bytes are less than one 4-byte stereo frame, so the store must drop them
        // and equal pcm exactly.
        WriteAll(folder / "in.wav", WaveBytes(PcmFormat(2, 44100), pcm + "\x01\x02\x03")); // a frame cut short
        TOpened opened(temp_);
        opened.Load(folder / "in.wav");
        ASSERT_NE(opened.Data.Store, nullptr);
        std::string stored(static_cast<size_t>(opened.Data.Store->Size()), '\0');
        opened.Data.Store->Seek(0, TSeekOrigin::Begin);
        opened.Data.Store->ReadBuffer(stored.data(), static_cast<int64_t>(stored.size()));
        EXPECT_TRUE(stored == pcm);
        opened.Codec.FileName = folder / "out.wav";
        TNoProgress none;
        ASSERT_TRUE(opened.Codec.SaveFile(opened.Data, none));
        const auto saved = ReadAll(folder / "out.wav");
        // A 44-byte header followed by the data and nothing else.
        ASSERT_EQ(saved.size(), 44 + pcm.size());
        EXPECT_TRUE(std::string(saved.data() + 44, pcm.size()) == pcm);
        // soxi -s prints the number of samples per channel, so 30000 matches the frames written.
        EXPECT_EQ(RunCommand("soxi -s " + Quoted(folder / "out.wav")).Output, "30000\n");
    }
    std::filesystem::remove_all(shm);
}

// A one-way conversion reads samples in the store's layout where they lie (after a "fact"
// chunk, with a frame cut short): every kind of save writes what it writes through a
// store, from another file system too, the input stays as it was, no store is made and
// nothing can be written through the window.
TEST_F(CodecModule, SamplesReadWhereTheyLieSaveAsThroughAStore) {
    const std::string shm = "/dev/shm/tq-codec-" + std::to_string(::getpid());
    std::filesystem::create_directories(shm);
    // The fact count of 29000 sits before the data, and PCM keeps its data length as in the fact
    // test. The three trailing bytes again cut a frame short.
    const std::string input =
        WaveBytes(PcmFormat(2, 44100), Bytes(TestSignal(2, 30000)) + "\x01\x02\x03", 0, UINT32_MAX, 29000u);
    // Three saves: the same WAVE format, an explicitly chosen 8-bit PCM WAVE, and FLAC.
    const struct {
        const char* name;
        TCodecType type;
        std::optional<TdeWaveFormat> wave;
    } saves[] = {{"same.wav", TCodecType::ctWaveZovure, std::nullopt},
                 {"eight.wav", TCodecType::ctWaveZovure, PcmFormat(2, 44100, 8)},
                 {"out.flac", TCodecType::ctFlac, std::nullopt}};
    for (const std::filesystem::path& folder : {dir_.Path(), std::filesystem::path(shm)}) {
        WriteAll(folder / "in.wav", input);
        for (const auto& save : saves) {
            SCOPED_TRACE(folder / save.name);
            // Loads with ReadInPlace on or off, applies the save's codec type and optional WAVE
            // format, saves, and returns the written bytes; it uses EXPECT because gtest's ASSERT
            // cannot be used in a lambda that returns a value.
            const auto saved = [&](bool inPlace) {
                TOpened opened(temp_);
                opened.Codec.ReadInPlace = inPlace;
                opened.Load(folder / "in.wav");
                EXPECT_NE(opened.Data.Store, nullptr);
                if (inPlace) {
                    // Only the store's name is held (an empty file), no samples copied.
                    EXPECT_EQ(std::filesystem::file_size(temp_ / (opened.Codec.TempName + ".wfc")), 0u);
                    // The in-place window is read-only: writing through the store throws TError.
                    EXPECT_THROW(opened.Data.Store->Write("xx", 2), TError);
                }
                opened.Codec.CodecType = save.type;
                if (save.wave)
                    opened.Codec.ChooseWaveFormat(*save.wave);
                opened.Codec.FileName = folder / save.name;
                TNoProgress none;
                EXPECT_TRUE(opened.Codec.SaveFile(opened.Data, none));
                return ReadAll(folder / save.name);
            };
            const auto throughAStore = saved(false);
            EXPECT_FALSE(throughAStore.empty());
            // The in-place save must give the same bytes as the save from a copied store, for each
            // format and each file system.
            EXPECT_TRUE(saved(true) == throughAStore);
        }
        // Checked after all three saves in this folder, so none of them may have altered the input
        // file.
        const auto after = ReadAll(folder / "in.wav");
        EXPECT_TRUE(std::string(after.begin(), after.end()) == input);
    }
    std::filesystem::remove_all(shm);
}

TEST_F(CodecModule, SurroundSourcesBecomeStereo16BitDocuments) {
    // 5.1 at 24 bits: a full-scale front left and an LFE that must not reach the mix.
    std::string data;
    // 100 frames of six 3-byte samples; only channel 0 (front left) and channel 3 (the LFE) carry
    // signal, the rest are zero.
    for (int frame = 0; frame < 100; ++frame)
        for (int channel = 0; channel < 6; ++channel)
            data += channel == 0 ? std::string("\xFF\xFF\x7F", 3) : channel == 3 ? std::string("\x00\x00\x80", 3)
                                                                                 : std::string(3, '\0');
    TdeWaveFormat format = LinearFormat(6, 48000, 24);
    format.MakeExtensible(0x3F);
    WriteAll(dir_ / "surround.wav", WaveBytes(format, data));
    TOpened opened(temp_);
    opened.Load(dir_ / "surround.wav");
    ASSERT_NE(opened.Data.Store, nullptr);
    // ChannelMode 1 means stereo (channels minus one, as the last test sets it), while
    // SourceChannels keeps the source's 6.
    EXPECT_EQ(opened.Data.ChannelMode, 1);
    EXPECT_EQ(opened.Data.BitsPerSample, 16);
    EXPECT_EQ(opened.Codec.SourceChannels, 6);
    EXPECT_EQ(opened.Data.FormatName, "(WAVE) PCM (extensible)");
    const auto samples = StoreSamples(opened.Data);
    // 100 frames × 2 channels.
    ASSERT_EQ(samples.size(), 200u);
    // 1/(1+√2) is about 0.414, so the left sample lands at roughly 41% of full scale.
    EXPECT_EQ(samples[0], ToInt16(1.0 / (1 + std::sqrt(2.0)))); // front left, normalised with centre and back left
    // The right channel stays silent because only front left and the LFE carry signal, and the LFE
    // is kept out of the mix.
    EXPECT_EQ(samples[1], 0);
}

// Ten seconds of stereo are read through both read paths, each long enough for cancelling after
// the first step to cut the load short.
TEST_F(CodecModule, CancelLeavesNoStoreFileAndNoMessage) {
    const std::vector<int16_t> pcm = TestSignal(2, 44100 * 10);
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"conversion chain", WaveBytes(PcmFormat(2, 44100), Bytes(pcm))},
        {"generic reader", WaveBytes(PcmFormat(2, 44100), Bytes(pcm), 600)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteAll(dir_ / "long.wav", c.Bytes);
        TOpened opened(temp_);
        // cancelAfter 1 makes Cancelled true once Steps reaches 1, so the load must stop at its
        // first check after the first step.
        TRecordingProgress cancelAtOnce(1);
        opened.Load(dir_ / "long.wav", cancelAtOnce);
        EXPECT_EQ(opened.Data.Store, nullptr);
        EXPECT_TRUE(opened.Messages.empty());
        EXPECT_EQ(StoreFilesIn(temp_), 0);
        // Exactly one step shows the load stopped without reporting further progress.
        EXPECT_EQ(cancelAtOnce.Steps, 1);
    }
}

TEST_F(CodecModule, ExtensionsAreMatchedInLowerCaseAndUnknownOnesOpenNothing) {
    WritePcm16(dir_ / "LOUD.WAV", 1, 8000, TestSignal(1, 100));
    TOpened upper(temp_);
    upper.Load(dir_ / "LOUD.WAV");
    EXPECT_NE(upper.Data.Store, nullptr);

    // An unknown extension is not treated as an error: no document and no message, even though the
    // bytes form a valid WAVE file.
    WritePcm16(dir_ / "other.xyz", 1, 8000, TestSignal(1, 100));
    TOpened unknown(temp_);
    unknown.Load(dir_ / "other.xyz");
    EXPECT_EQ(unknown.Data.Store, nullptr);
    EXPECT_TRUE(unknown.Messages.empty());
}

TEST_F(CodecModule, StoreFileLivesAsLongAsTheModule) {
    WritePcm16(dir_ / "a.wav", 1, 8000, TestSignal(1, 100));
    std::filesystem::path store;
    {
        TOpened opened(temp_);
        opened.Load(dir_ / "a.wav");
        store = opened.Codec.StorePath();
        EXPECT_TRUE(std::filesystem::exists(store));
        // The store file's name starts with "File" and it exists while the module lives.
        EXPECT_EQ(store.filename().string().rfind("File", 0), 0u);
    }
    // Destroying the module at the end of the block deletes the store file and logs the deletion.
    EXPECT_FALSE(std::filesystem::exists(store));
    EXPECT_TRUE(Logged("Deleting file: " + store.string()));
}

TEST_F(CodecModule, AnEmptyDocumentSavesAValidWaveFile) {
    Tcodec codec(temp_);
    // A new document with no samples, so the save writes a header only.
    const TtqAudiodata data = codec.NewDocument(2, 44100);
    codec.FileName = dir_ / "empty.wav";
    TNoProgress none;
    ASSERT_TRUE(codec.SaveFile(data, none));
    // 44 bytes is the header alone, with an empty data chunk.
    EXPECT_EQ(std::filesystem::file_size(dir_ / "empty.wav"), 44u);
    EXPECT_EQ(RunCommand("soxi -s " + Quoted(dir_ / "empty.wav")).Output, "0\n");
    EXPECT_TRUE(Logged("File " + (dir_ / "empty.wav").string() + " saved"));
    TOpened reopened(temp_);
    reopened.Load(dir_ / "empty.wav");
    ASSERT_NE(reopened.Data.Store, nullptr);
    // Reopening gives a store that exists but holds no bytes.
    EXPECT_EQ(reopened.Data.Store->Size(), 0);
}

TEST_F(CodecModule, AFailedOrCancelledSaveLeavesTheExistingFileAlone) {
    WritePcm16(dir_ / "source.wav", 2, 44100, TestSignal(2, 44100 * 5));
    const auto target = dir_ / "target.wav";
    // The first attempt asks for 48000 Hz from a 44100 Hz document, which the save chain cannot
    // reach; the second cancels at the first progress step.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt == 0 ? "format that cannot be reached" : "cancelled");
        WriteAll(target, "precious");
        TOpened opened(temp_);
        opened.Load(dir_ / "source.wav");
        opened.Codec.FileName = target;
        TRecordingProgress cancelAtOnce(attempt == 0 ? -1 : 1);
        if (attempt == 0)
            opened.Codec.ChooseWaveFormat(PcmFormat(2, 48000)); // no resampling in the chain
        EXPECT_FALSE(opened.Codec.SaveFile(opened.Data, cancelAtOnce));
        EXPECT_EQ(std::string(ReadAll(target).data(), ReadAll(target).size()), "precious");
        // Only the unreachable format produces a message; a cancelled save stays silent.
        EXPECT_EQ(opened.Messages.size(), attempt == 0 ? 1u : 0u);
        int others = 0;
        // Any regular file here besides target and source would be left over from the failed save;
        // the Temp subfolder is not a regular file and is not counted.
        for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
            others += entry.is_regular_file() && entry.path() != target && entry.path().filename() != "source.wav";
        EXPECT_EQ(others, 0);
    }
}

// A Save as that is cancelled after Options picked a format puts the pick back: the
// next Save writes what the document wrote before.
TEST_F(CodecModule, ARestoredSaveChoiceForgetsWhatWasPickedMeanwhile) {
    WritePcm16(dir_ / "source.wav", 1, 8000, TestSignal(1, 800));
    TOpened opened(temp_);
    opened.Load(dir_ / "source.wav");
    // A snapshot of the save settings, taken before the A-law format and the MP3 codec type are
    // picked.
    const Tcodec::TSaveChoice start = opened.Codec.SaveChoice();
    opened.Codec.ChooseWaveFormat(*FindWritableFormat("alaw")->Build(1, 8000));
    opened.Codec.CodecType = TCodecType::ctMP3;
    opened.Codec.RestoreSaveChoice(start);
    EXPECT_EQ(opened.Codec.CodecType, start.Type);
    opened.Codec.FileName = dir_ / "saved.wav";
    TNoProgress none;
    ASSERT_TRUE(opened.Codec.SaveFile(opened.Data, none));
    // 800 frames × 2 bytes = 1600 after the 44-byte header; A-law would store one byte per sample.
    EXPECT_EQ(std::filesystem::file_size(dir_ / "saved.wav"), 44u + 1600u) << "16-bit PCM, not A-law";
}

TEST_F(CodecModule, ASaveReplacesTheFileKeepingItsPermissionsEvenReadOnlyOnes) {
    WritePcm16(dir_ / "source.wav", 1, 8000, TestSignal(1, 800));
    ::chmod(dir_.Path().c_str(), 0777); // for the unprivileged save below
    // 0444 leaves even the owner without write permission, yet the save must succeed and the mode
    // must come back unchanged.
    for (const mode_t mode : {0640, 0444}) {
        SCOPED_TRACE(mode);
        const auto target = dir_ / "target.wav";
        WriteAll(target, "old");
        ::chmod(target.c_str(), mode);
        TOpened opened(temp_);
        opened.Load(dir_ / "source.wav");
        opened.Codec.FileName = target;
        TNoProgress none;
        {
            // Only the save runs with lowered privileges; the load and the checks run as the
            // test's own user.
            TUnprivileged unprivileged;
            ASSERT_TRUE(opened.Codec.SaveFile(opened.Data, none)) << opened.Messages.front();
        }
        struct stat info {};
        ::stat(target.c_str(), &info);
        EXPECT_EQ(info.st_mode & 0777, mode);
        EXPECT_EQ(std::filesystem::file_size(target), 44u + 1600u);
        EXPECT_TRUE(HiddenFiles(dir_.Path()).empty());
        // Removed so that the next mode starts from a fresh "old" file.
        std::filesystem::remove(target);
    }
}

// A save over a symbolic link writes the file it points to and keeps the link.
TEST_F(CodecModule, ASaveOverALinkWritesItsTarget) {
    WritePcm16(dir_ / "source.wav", 1, 8000, TestSignal(1, 800));
    std::filesystem::create_directory(dir_ / "real");
    WriteAll(dir_ / "real" / "take.wav", "old");
    // link.wav is relative to its own folder and points into real/; link2.wav points to link.wav
    // by absolute path, so the save must follow two links.
    std::filesystem::create_symlink("real/take.wav", dir_ / "link.wav");
    std::filesystem::create_symlink(dir_ / "link.wav", dir_ / "link2.wav"); // a chain, absolute
    TOpened opened(temp_);
    opened.Load(dir_ / "source.wav");
    opened.Codec.FileName = dir_ / "link2.wav";
    TNoProgress none;
    ASSERT_TRUE(opened.Codec.SaveFile(opened.Data, none));
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "link.wav"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "link2.wav"));
    // 44 + 1600 bytes land in the real file while both links remain links.
    EXPECT_EQ(std::filesystem::file_size(dir_ / "real" / "take.wav"), 44u + 1600u);
    EXPECT_TRUE(HiddenFiles(dir_.Path()).empty());
    EXPECT_TRUE(HiddenFiles(dir_ / "real").empty());
}

// A full disk or a file-size limit is reported as the write error it is, naming the file
// the user knows of (the target, or the store in the temp folder), and nothing is left.
TEST_F(CodecModule, WriteErrorsAreReportedAsTheyAre) {
    // Three seconds of stereo 16-bit audio is 529200 bytes, well over the 100000-byte limit set
    // below.
    const std::vector<int16_t> pcm = TestSignal(2, 44100 * 3);
    const std::string tooLarge = "\". File too large";
    // Both read paths are tried: the normal fmt chunk goes through the conversion chain, the
    // 600-byte one through the generic reader.
    for (const size_t fmtSize : {size_t{0}, size_t{600}}) {
        SCOPED_TRACE(fmtSize == 0 ? "conversion chain" : "generic reader");
        WriteAll(dir_ / "long.wav", WaveBytes(PcmFormat(2, 44100), Bytes(pcm), fmtSize));
        TOpened opened(temp_);
        {
            // The limit holds only inside this block, so the load's writes to the store fail while
            // later steps run without it.
            TFileSizeLimit limit(100000);
            opened.Load(dir_ / "long.wav");
        }
        EXPECT_EQ(opened.Data.Store, nullptr);
        ASSERT_EQ(opened.Messages.size(), 1u);
        // The message names the store file in the temp folder, the file whose write failed.
        EXPECT_EQ(opened.Messages[0], "Cannot write file \"" + opened.Codec.StorePath().string() + tooLarge);
        EXPECT_EQ(StoreFilesIn(temp_), 0);
    }

    const auto target = dir_ / "target.wav";
    WriteAll(target, "precious");
    TOpened opened(temp_);
    // Without the limit the same file loads, giving a document to save.
    opened.Load(dir_ / "long.wav");
    ASSERT_NE(opened.Data.Store, nullptr);
    opened.Codec.FileName = target;
    TNoProgress none;
    {
        TFileSizeLimit limit(100000);
        EXPECT_FALSE(opened.Codec.SaveFile(opened.Data, none));
    }
    // This time the message names the target, and the file that was there keeps its contents.
    EXPECT_EQ(opened.Messages, std::vector<std::string>{"Cannot write file \"" + target.string() + tooLarge});
    EXPECT_EQ(std::string(ReadAll(target).data(), ReadAll(target).size()), "precious");
    EXPECT_TRUE(HiddenFiles(dir_.Path()).empty());
}

// What "info" shows is what opening the file gives, read without a store.
TEST_F(CodecModule, AProbeTellsWhatLoadingWouldWithoutAStore) {
    const struct {
        const char* Name;
        const char* Format; // written by our own save; none for the generic reader's file
        int Channels;
    } cases[] = {
        {"PCM", "pcm16", 2}, {"A-law", "alaw", 2}, {"IMA ADPCM", "ima-adpcm", 1}, {"GSM", "gsm610", 1},
        {"MPEG Layer-3", "mp3", 2}, {"generic reader", nullptr, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto file = dir_ / "source.wav";
        const std::vector<int16_t> pcm = TestSignal(c.Channels, 10001);
        if (c.Format) {
            TOpened maker(temp_);
            WritePcm16(dir_ / "pcm.wav", c.Channels, 8000, pcm);
            maker.Load(dir_ / "pcm.wav");
            maker.Codec.ChooseWaveFormat(*FindWritableFormat(c.Format)->Build(c.Channels, 8000));
            maker.Codec.FileName = file;
            TNoProgress none;
            ASSERT_TRUE(maker.Codec.SaveFile(maker.Data, none));
        } else {
            WriteAll(file, WaveBytes(PcmFormat(2, 8000), Bytes(pcm), 600));
        }
        TOpened probed(temp_);
        probed.Codec.FileName = file;
        TNoProgress none;
        // ProbeFile returns the frame count a load would give, and -1 when the file cannot be
        // decoded.
        const int64_t frames = probed.Codec.ProbeFile(none);
        // The module holds its store's name with an empty file; the probe writes nothing there.
        std::error_code noStore;
        const auto storeSize = std::filesystem::file_size(probed.Codec.StorePath(), noStore);
        // Either the store file was never created or it is empty; the probe must not write samples
        // into it.
        EXPECT_TRUE(noStore || storeSize == 0) << storeSize;
        TOpened loaded(temp_);
        loaded.Load(file);
        ASSERT_NE(loaded.Data.Store, nullptr);
        // The probe's frame count and its description of the format must match a full load of the
        // same file.
        EXPECT_EQ(frames, SampleCount(loaded.Data));
        EXPECT_EQ(probed.Codec.DocData.FormatName, loaded.Data.FormatName);
        EXPECT_EQ(probed.Codec.DocData.ChannelMode, loaded.Data.ChannelMode);
        EXPECT_EQ(probed.Codec.DocData.SampleRate, loaded.Data.SampleRate);
        EXPECT_EQ(probed.Codec.CodecType, loaded.Codec.CodecType);
        EXPECT_EQ(probed.Codec.SourceChannels, loaded.Codec.SourceChannels);
        EXPECT_EQ(probed.Codec.readConverter.FormatIn.Describe(), loaded.Codec.readConverter.FormatIn.Describe());
        EXPECT_TRUE(probed.Messages.empty());
    }

    WriteAll(dir_ / "broken.wav", "not audio");
    TOpened broken(temp_);
    broken.Codec.FileName = dir_ / "broken.wav";
    TNoProgress none;
    // A failed probe reports the same single "Can not decode" message a failed load gives.
    EXPECT_EQ(broken.Codec.ProbeFile(none), -1);
    EXPECT_EQ(broken.Messages, std::vector<std::string>{"Can not decode the file \"" + (dir_ / "broken.wav").string() + "\""});
}

// What a WAVE save writes when the user picked nothing: the kept source format, adapted
// to the document; a PCM source as 16-bit PCM; the chooser's pick as chosen.
TEST_F(CodecModule, KeptSourceFormatsAdaptToTheDocument) {
    const struct {
        const char* Name;
        const char* Source;
        uint32_t SourceRate;
        int DocChannels;
        uint32_t DocRate;
        const char* Chosen;
        std::string Expected;
    } cases[] = {
        {"IMA source, unchanged", "ima-adpcm", 8000, 1, 8000, nullptr, "IMA ADPCM: 8,000 kHz, 4 Bit, Mono"},
        {"IMA source, now stereo", "ima-adpcm", 8000, 2, 8000, nullptr, "IMA ADPCM: 8,000 kHz, 4 Bit, Stereo"},
        {"IMA source, resampled", "ima-adpcm", 8000, 1, 16000, nullptr, "IMA ADPCM: 16,000 kHz, 4 Bit, Mono"},
        {"GSM source, now stereo", "gsm610", 8000, 2, 8000, nullptr, "PCM: 8,000 kHz, 16 Bit, Stereo"},
        {"24-bit source", "pcm24", 8000, 1, 8000, nullptr, "PCM: 8,000 kHz, 16 Bit, Mono"},
        {"float source", "float32", 8000, 1, 8000, nullptr, "IEEE Float: 8,000 kHz, 32 Bit, Mono"},
        {"chosen 24-bit", "pcm16", 8000, 1, 8000, "pcm24", "PCM: 8,000 kHz, 24 Bit, Mono"},
    };
    // IMA ADPCM is kept when the document's channels or rate change. GSM becomes 16-bit PCM once
    // the document is stereo, and a 24-bit source saves as 16-bit PCM. Float is kept, and an
    // explicit pick is used as chosen.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The source file, opened as the editor would.
        TOpened source(temp_);
        {
            // Scoped so the maker and its store are gone before the source is loaded.
            TOpened maker(temp_);
            WritePcm16(dir_ / "pcm.wav", 1, c.SourceRate, TestSignal(1, 1000, c.SourceRate));
            maker.Load(dir_ / "pcm.wav");
            maker.Codec.ChooseWaveFormat(*FindWritableFormat(c.Source)->Build(1, c.SourceRate));
            maker.Codec.FileName = dir_ / "source.wav";
            TNoProgress none;
            ASSERT_TRUE(maker.Codec.SaveFile(maker.Data, none));
        }
        source.Load(dir_ / "source.wav");
        ASSERT_NE(source.Data.Store, nullptr);
        if (c.Chosen)
            source.Codec.ChooseWaveFormat(*FindWritableFormat(c.Chosen)->Build(c.DocChannels, c.DocRate));
        // The document after an edit that changed its channels or rate.
        TtqFileStream edited(dir_ / "edited.raw", fmCreate);
        const auto samples = TestSignal(c.DocChannels, 500, c.DocRate);
        edited.Write(samples.data(), static_cast<int64_t>(samples.size() * 2));
        // A copy of the loaded document with its store swapped for the edited raw file and its
        // channels and rate changed; ChannelMode is channels minus one.
        TtqAudiodata document = source.Data;
        document.Store = &edited;
        document.ChannelMode = static_cast<uint8_t>(c.DocChannels - 1);
        document.SampleRate = static_cast<int32_t>(c.DocRate);
        source.Codec.FileName = dir_ / "saved.wav";
        TNoProgress none;
        ASSERT_TRUE(source.Codec.SaveFile(document, none));
        THandleStream saved(dir_ / "saved.wav", fmOpenRead);
        // The saved header's description shows which format the save settled on.
        EXPECT_EQ(TdeRIFFAudioReader(saved).Format().Describe(), c.Expected);
    }
}

} // namespace
} // namespace tq::test
