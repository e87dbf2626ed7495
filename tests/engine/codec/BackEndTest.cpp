/*
 * Tests the codec back end's format checks, conversion chains, stream ending, descriptions and
 * sample quantisation. Malformed headers, each made by altering one field of a well-formed format,
 * must be refused alike by FormatUsable, CanConvert and a convertor's Activate. Every writable
 * format must pass these checks and convert to itself directly. Further cases check how Activate
 * routes through intermediate PCM formats, how Convert ends when a stream stops returning data,
 * and how ToInt16, FloatToInt16, OpenConversion and TChannelMix round, clip and mix samples.
 */
#include "engine/codec/AcmErrors.h"
#include "engine/codec/AudioConvertor.h"
#include "engine/codec/BackEnd.h"
#include "engine/codec/DocumentModel.h"
#include "engine/codec/FormatChooser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace tq {
namespace {

// Both lookups are dereferenced directly, so a test must pass a name and a channel count and rate
// that the writable table supports.
TdeWaveFormat Writable(const char* name, int channels = 2, uint32_t rate = 44100) {
    return *FindWritableFormat(name)->Build(channels, rate);
}

// Takes the format by value, so each case alters its own copy and the source format is left as it
// was.
template <typename Change> TdeWaveFormat Changed(TdeWaveFormat format, Change change) {
    change(format);
    return format;
}

TEST(BackEnd, HostileHeaderFieldsAreNotConvertible) {
    const struct {
        const char* Name;
        TdeWaveFormat Format;
    } cases[] = {
        {"average bytes 0", Changed(PcmFormat(2, 44100), [](auto& f) { f.SetAvgBytesPerSec(0); })},
        {"average bytes huge", Changed(PcmFormat(2, 44100), [](auto& f) { f.SetAvgBytesPerSec(0xFFFFFFFF); })},
        {"block align 0", Changed(PcmFormat(2, 44100), [](auto& f) { f.SetBlockAlign(0); })},
        {"channels 0", Changed(PcmFormat(2, 44100), [](auto& f) { f.SetChannels(0); })},
        {"rate 0", Changed(PcmFormat(2, 44100), [](auto& f) { f.SetSamplesPerSec(0); })},
        {"PCM block align not channels x width", Changed(PcmFormat(2, 44100), [](auto& f) { f.SetBlockAlign(3); })},
        {"extra size past 494", Changed(Writable("ima-adpcm"), [](auto& f) { f.Data()[16] = 0xFF; f.Data()[17] = 0x01; })},
        {"IMA samples per block not matching block align",
         Changed(Writable("ima-adpcm"), [](auto& f) { f.SetExtra16(0, 1000); })},
        {"IMA block align too small", Changed(Writable("ima-adpcm"), [](auto& f) { f.SetBlockAlign(8); })},
        {"MS ADPCM coefficient count past the extra bytes",
         Changed(Writable("ms-adpcm"), [](auto& f) { f.SetExtra16(2, 100); })},
        {"MS ADPCM no coefficients", Changed(Writable("ms-adpcm"), [](auto& f) { f.SetExtra16(2, 0); })},
        {"MS ADPCM samples per block not matching", Changed(Writable("ms-adpcm"), [](auto& f) { f.SetExtra16(0, 7); })},
        {"GSM block align not 65", Changed(Writable("gsm610", 1, 8000), [](auto& f) { f.SetBlockAlign(64); })},
        {"GSM samples per block not 320",
         Changed(Writable("gsm610", 1, 8000), [](auto& f) { f.SetExtra16(0, 160); })},
        {"GSM in stereo", Changed(Writable("gsm610", 1, 8000), [](auto& f) { f.SetChannels(2); })},
        {"extensible without its extra bytes", Changed(Writable("pcm24-ext"), [](auto& f) { f.SetExtraSize(0); })},
    };
    // Each case goes through three entry points, so a check made in only one of them fails the
    // test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_FALSE(FormatUsable(c.Format));
        EXPECT_FALSE(CanConvert(c.Format, PcmFormat(2, 44100)));
        TdeAudioConvertor convertor;
        convertor.FormatIn = c.Format;
        // A zero input channel count becomes 1 here, so the output format stays well formed and
        // any refusal comes from the input.
        convertor.FormatOut = PcmFormat(c.Format.Channels() ? c.Format.Channels() : 1, 44100);
        EXPECT_THROW(convertor.Activate(), EACMError);
    }
}

TEST(BackEnd, EveryWritableFormatIsUsableAndEqualFormatsConvertInOneStream) {
    for (const auto& writable : WritableFormats()) {
        SCOPED_TRACE(writable.Name);
        // Builds each writable format with the last channel count and rate it lists.
        const TdeWaveFormat format = *writable.Build(writable.Channels.back(), writable.Rates.back());
        EXPECT_TRUE(FormatUsable(format));
        EXPECT_FALSE(format.Describe().empty());
        TdeAudioConvertor convertor;
        convertor.FormatIn = format;
        convertor.FormatOut = format;
        convertor.Activate();
        // The chain holds the input and output formats with any intermediates between them, so two
        // entries means no intermediate step.
        EXPECT_EQ(convertor.Chain().size(), 2u);
    }
}

TEST(BackEnd, ChainsGoThroughThePcmEachSideDecodesTo) {
    TdeAudioConvertor convertor;
    convertor.FormatIn = Writable("ima-adpcm", 2, 8000);
    convertor.FormatOut = Writable("gsm610", 1, 8000);
    convertor.Activate();
    ASSERT_EQ(convertor.Chain().size(), 4u); // IMA → PCM16 stereo → PCM16 mono → GSM
    EXPECT_EQ(convertor.Chain()[1], PcmFormat(2, 8000));
    EXPECT_EQ(convertor.Chain()[2], PcmFormat(1, 8000));

    TdeAudioConvertor resample;
    resample.FormatIn = PcmFormat(2, 44100);
    resample.FormatOut = PcmFormat(2, 48000);
    // Channel counts change through PCM, but a rate change between two PCM formats is refused with
    // a conversion error.
    EXPECT_THROW(resample.Activate(), EACMConversionError);
}

// A stream whose size says more than it holds, like a data chunk whose header lies.
class TShortStream final : public TStream {
public:
    explicit TShortStream(std::vector<uint8_t> data) : data_(std::move(data)) {}
    int64_t Read(void* buffer, int64_t count) override {
        // Clamped to zero once the position is past the data, so later reads copy nothing and
        // return 0.
        const int64_t n = std::clamp<int64_t>(static_cast<int64_t>(data_.size()) - position_, 0, count);
        std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
        position_ += n;
        return n;
    }
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        // Any origin other than Current counts from the start; End is not handled apart.
        return position_ = (origin == TSeekOrigin::Current ? position_ : 0) + offset;
    }
    // Reports 2^40 bytes, far more than the vector holds, so a reader that trusts Size expects
    // data that never comes.
    int64_t Size() const override { return 1LL << 40; }
    void SetSize(int64_t) override {}

private:
    std::vector<uint8_t> data_;
    int64_t position_ = 0;
};

TEST(BackEnd, AStreamThatReturnsNothingEndsTheConversionAndFinishesTheLastBlock) {
    // Exactly one conversion step (two seconds), so the next read returns nothing.
    TShortStream stream(std::vector<uint8_t>(32000, 0x10));
    TdeAudioConvertor convertor;
    convertor.FormatIn = PcmFormat(1, 8000);
    convertor.FormatOut = Writable("ima-adpcm", 1, 8000); // 256-byte blocks of 505 samples
    size_t produced = 0;
    // Sums the bytes of every output chunk; the bool argument is left untouched.
    convertor.OnAudioConverted = [&](const uint8_t*, size_t size, bool&) { produced += size; };
    convertor.Activate();
    // 32000 bytes of 16-bit mono are 16000 samples; at 505 per block that is 31 whole blocks
    // (15655 samples) with 345 left over.
    convertor.Convert(stream);
    EXPECT_EQ(produced, 32 * 256u); // 31 whole blocks, and the partial last one padded, not dropped
}

TEST(BackEnd, DescribeGivesTagNameAndDescription) {
    EXPECT_EQ(PcmFormat(2, 44100).Describe(), "PCM: 44,100 kHz, 16 Bit, Stereo");
    EXPECT_EQ(Writable("ima-adpcm", 1, 22050).Describe(), "IMA ADPCM: 22,050 kHz, 4 Bit, Mono");
    EXPECT_EQ(Writable("mp3").Describe(), "MPEG Layer-3: 128 kBit/s, 44,100 kHz, Stereo");
    EXPECT_EQ(Writable("pcm24-ext").Describe(), "PCM (extensible): 44,100 kHz, 24 Bit, Stereo");
    TdeWaveFormat unknown = PcmFormat(2, 44100);
    unknown.SetFormatTag(0x1234);
    // A tag without a known name gives an empty description.
    EXPECT_EQ(unknown.Describe(), "");
}

TEST(DocumentModel, RoundsToNearestAndClipsNeverWraps) {
    const struct {
        double Value;
        int16_t Expected;
    } cases[] = {
        {0.0, 0},
        {1.0, 32767},
        {1.5, 32767},
        {-1.0, -32768},
        {-7.0, -32768},
        {0.4 / 32768, 0},
        {0.6 / 32768, 1},
        {-0.6 / 32768, -1},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 32767},
    };
    // 0.4/32768 rounds to 0 and 0.6/32768 to 1, so one step is 1/32768. Values past ±1 clip,
    // infinity clips to 32767, and NaN gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(ToInt16(c.Value), c.Expected) << c.Value;
}

// The float shortcut quantises as ToInt16 does: the halves, the clipping edges, the
// non-numbers and random bit patterns of every exponent.
TEST(DocumentModel, FloatsQuantiseAsTheirDoubles) {
    // Multiples of 0.5/32768 lie exactly on rounding boundaries, and nextafter gives the nearest
    // float just inside them, so any shortcut that rounds a half differently from ToInt16 shows
    // up.
    std::vector<float> values = {0.5f / 32768, -0.5f / 32768, -1.5f / 32768, std::nextafter(0.5f, 0.0f) / 32768,
                                 std::nextafter(-0.5f, 0.0f) / 32768, 32766.5f / 32768, -32767.5f / 32768,
                                 std::nextafter(-32767.5f, -32768.0f) / 32768, -1.0f, 1.0f, 2e38f, -2e38f,
                                 std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN(), -0.0f};
    // The fixed seed makes every run test the same values.
    std::mt19937 random(3);
    for (int i = 0; i < 300'000; ++i) {
        // Raw 32-bit patterns read as floats reach every exponent, as well as denormals,
        // infinities and NaNs.
        const uint32_t bits = static_cast<uint32_t>(random());
        float value;
        std::memcpy(&value, &bits, sizeof value);
        values.push_back(value);
        // The second value per pass covers the usual sample range and a little past each clip
        // edge.
        values.push_back(std::uniform_real_distribution<float>(-1.01f, 1.01f)(random));
    }
    for (const float value : values)
        ASSERT_EQ(FloatToInt16(value), ToInt16(value)) << value;
}

TEST(DocumentModel, WideAndFloatSamplesBecome16Bit) {
    // 24-bit 0x000080 is half a 16-bit step: it rounds up; 0x7FFFFF rounds to full scale.
    const uint8_t pcm24[] = {0x80, 0x00, 0x00, 0x7F, 0x00, 0x00, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80};
    // 0.5 scales to 16384, -2 and 3 clip, and 1/65536 is half a step, which rounds up to 1.
    const float floats[] = {0.5f, -2.0f, 3.0f, 1.0f / 65536};
    const struct {
        const char* Name;
        TdeWaveFormat Format;
        const void* Data;
        size_t Size;
        std::vector<int16_t> Expected;
    } cases[] = {
        {"pcm24", LinearFormat(1, 8000, 24), pcm24, sizeof pcm24, {1, 0, 32767, -32768}},
        {"float32", LinearFormat(1, 8000, 32, true), floats, sizeof floats, {16384, -32768, 32767, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto converter = OpenConversion(c.Format, PcmFormat(1, 8000));
        std::vector<uint8_t> out;
        // Both flags make this one call the whole conversion. The 24-bit input is little-endian,
        // so bytes 0x7F,0,0 are 127, just under half a step, and give 0; 0,0,0x80 is the most
        // negative value and gives -32768.
        converter->Convert(static_cast<const uint8_t*>(c.Data), c.Size, kConvertStart | kConvertEnd, out);
        ASSERT_EQ(out.size(), c.Expected.size() * 2);
        for (size_t i = 0; i < c.Expected.size(); ++i)
            EXPECT_EQ(static_cast<int16_t>(out[2 * i] | (out[2 * i + 1] << 8)), c.Expected[i]) << i;
    }
}

TEST(DocumentModel, SurroundMixesDownToStereoWithTheUsualWeights) {
    const TChannelMix mix(6, 2); // FL FR FC LFE BL BR
    double out[2];
    const double frontLeft[6] = {1, 0, 0, 0, 0, 0};
    mix.Mix(frontLeft, out);
    EXPECT_GT(out[0], 0.0);
    EXPECT_EQ(out[1], 0.0);
    // 1/(2 + √2) equals √½/(1 + √2): the -3 dB centre weight divided by the sum that normalises
    // one side.
    const double centre[6] = {0, 0, 1, 0, 0, 0};
    mix.Mix(centre, out);
    EXPECT_DOUBLE_EQ(out[0], out[1]);
    EXPECT_NEAR(out[0] / (1 / (2 + std::sqrt(2.0))), 1.0, 1e-12); // -3 dB, normalised
    const double lfe[6] = {0, 0, 0, 1, 0, 0};
    mix.Mix(lfe, out);
    // The LFE channel gets no weight in the stereo mix.
    EXPECT_EQ(out[0], 0.0);
    const double full[6] = {1, 1, 1, 1, 1, 1};
    mix.Mix(full, out);
    EXPECT_NEAR(out[0], 1.0, 1e-12); // all speakers at full scale cannot clip
    const TChannelMix toMono(2, 1);
    const double stereo[2] = {0.5, -0.25};
    toMono.Mix(stereo, out);
    // Stereo to mono averages the two channels: (0.5 - 0.25) / 2 = 0.125.
    EXPECT_DOUBLE_EQ(out[0], 0.125);
}

} // namespace
} // namespace tq
