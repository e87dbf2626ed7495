/*
 * Checks the behaviour every processor shares: being switched off, neutral settings, resuming
 * across buffer cuts, ClearState, bad arguments, trailing bytes, SampleSize and message callbacks.
 * The per-processor tests are parameterised over AllProcessorCases. In each case, make(enabled)
 * builds a TRun that processes a byte buffer and keeps its processor between calls. The keepsState
 * and anyCut flags choose which cases run the stateful tests and where the input may be cut. The
 * SampleLayout tests check the conversion of each sample format to the working domain, and back,
 * on its own and through identity processors.
 */
#include "DspTestSignals.h"
#include "ProcessorCases.h"

#include "engine/dsp/Compressor.h"
#include "engine/dsp/Lowpass.h"
#include "engine/dsp/Phaser.h"

#include <gtest/gtest.h>

#include <limits>

namespace tq {
namespace {

using test::AllProcessorCases;
using test::TProcessorCase;
using test::TRun;

// Both fixtures take a TProcessorCase as their parameter; StatefulProcessor is only instantiated
// with the cases whose keepsState is set.
class ProcessorFrame : public ::testing::TestWithParam<TProcessorCase> {};
class StatefulProcessor : public ::testing::TestWithParam<TProcessorCase> {};

TEST_P(ProcessorFrame, DisabledLeavesEveryByte) {
    const auto input = test::Bytes(test::MusicLike(20000, 2));
    // A disabled processor must return the input byte for byte.
    EXPECT_EQ(GetParam().make(false)(input), input);
}

TEST_P(ProcessorFrame, EnabledChangesTheSignal) {
    const auto input = test::Bytes(test::MusicLike(20000, 2));
    EXPECT_NE(GetParam().make(true)(input), input);
}

// Settings that make a processor neutral give back every byte.
TEST(ProcessorFrame, NeutralSettingsGiveTheInputBack) {
    constexpr int32_t kRate = 44100;
    // Full wet with no stages and no feedback makes the phaser path an identity.
    const auto allWetWithoutStages = [](TDCPhaser& p) {
        p.SetDryWet(0, 255);
        p.SetStages(0, 0);
        p.SetFeedback(0, 0);
    };
    const auto dryChorus = [](TDCDMOChorus& p) {
        // Init is called with the same rate, 16 bits and two channels as the test input before the
        // mix is set to fully dry.
        p.Init(kRate, 16, false, 2);
        p.SetWetDryMix(0);
    };
    const struct {
        const char* name;
        TRun run;
    } cases[] = {
        {"phaser with DryWet 0", test::InPlace<TDCPhaser>(true, kRate, [](auto& p) { p.SetDryWet(0, 0); })},
        {"phaser all wet without stages or feedback", test::InPlace<TDCPhaser>(true, kRate, allWetWithoutStages)},
        {"pitch scale with Oversampling 0",
         test::InPlace<TDCPitchScale>(true, kRate, [](auto& p) { p.SetOversampling(0, 0); })},
        {"true bass with Volume 0", test::InPlace<TDCTrueBass>(true, kRate, [](auto&) {})},
        {"dry chorus", test::InPlace<TDCDMOChorus>(true, kRate, dryChorus)},
    };
    const auto input = test::Bytes(test::MusicLike(5000, 2));
    for (const auto& c : cases)
        EXPECT_EQ(c.run(input), input) << c.name;
}

// Cutting the stream into pieces at a block boundary gives the same bytes as processing
// it whole; processors that work sample by sample may be cut anywhere.
TEST_P(StatefulProcessor, PiecesGiveTheSameBytesAsTheWhole) {
    const TProcessorCase& c = GetParam();
    // 3 * 8192 + 1000 = 25576 stereo 16-bit frames, at 4 bytes per frame, which is why the cuts
    // below multiply by 4.
    const auto input = test::Bytes(test::MusicLike(3 * 8192 + 1000, 2));
    const auto whole = c.make(true)(input);
    // Frame 16384 ends the second 8192-frame block, so every stateful processor must match there;
    // frame 5001 falls mid-block and is tried only when anyCut is set.
    std::vector<size_t> cutFrames{16384};
    if (c.anyCut)
        cutFrames.push_back(5001);
    for (size_t cut : cutFrames) {
        // Each cut gets a new run, so the two halves share one processor and its state carries
        // from the first call into the second.
        const TRun run = c.make(true);
        auto first = run({input.begin(), input.begin() + cut * 4});
        const auto second = run({input.begin() + cut * 4, input.end()});
        first.insert(first.end(), second.begin(), second.end());
        EXPECT_EQ(first, whole) << "cut at frame " << cut;
    }
}

// A run after ClearState gives the bytes of a fresh processor: nothing heard before (a
// preview, another document) leaks into it, and the settings stay.
TEST_P(StatefulProcessor, ClearStateSoundsLikeAFreshProcessor) {
    const TProcessorCase& c = GetParam();
    // The earlier material is louder and a different length from the input, so any state left over
    // from it would change the output.
    const auto earlier = test::Bytes(test::MusicLike(3 * 8192 + 777, 2, 20000));
    const auto input = test::Bytes(test::Sine(2 * 8192, 440, 9000));
    const TRun fresh = c.make(true);
    const auto expected = fresh(input);
    const TRun used = c.make(true);
    // Only the state that this run leaves behind matters; its output is thrown away.
    used(earlier);
    used.ClearState();
    EXPECT_EQ(used(input), expected);
}

std::vector<TProcessorCase> StatefulCases() {
    auto cases = AllProcessorCases();
    // Keeps only the cases whose processors hold state between calls.
    std::erase_if(cases, [](const TProcessorCase& c) { return !c.keepsState; });
    return cases;
}

// Each instantiated test takes its case's name as its suffix.
std::string CaseName(const ::testing::TestParamInfo<TProcessorCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(AllProcessors, ProcessorFrame, ::testing::ValuesIn(AllProcessorCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(StatefulProcessors, StatefulProcessor, ::testing::ValuesIn(StatefulCases()), CaseName);

// Bit counts below 8, no channels and a negative SampleSize used to loop forever or
// divide by zero; now they leave the buffer alone.
TEST(ProcessorFrame, BadArgumentsLeaveTheBufferUntouched) {
    const auto input = test::Bytes(test::MusicLike(1000, 2));
    struct TCase {
        uint8_t bits;
        uint8_t channels;
        int32_t sampleSize;
    };
    // The cases cover bit counts of 0, 4, 12 and 40, zero channels, 11 channels and a SampleSize
    // of -1; each must leave the buffer as it was.
    for (const TCase& c : {TCase{0, 2, 8192}, TCase{4, 2, 8192}, TCase{16, 0, 8192}, TCase{16, 2, -1},
                           TCase{12, 2, 8192}, TCase{40, 2, 8192}, TCase{16, 11, 8192}}) {
        TDCLowpass lowpass;
        lowpass.SetEnabled(true);
        lowpass.SetCutoff(0, 100);
        lowpass.SetSampleSize(c.sampleSize);
        auto bytes = input;
        lowpass.Process(bytes.data(), int32_t(bytes.size()), 44100, c.bits, c.channels, false);
        EXPECT_EQ(bytes, input) << int(c.bits) << " bits, " << int(c.channels) << " channels, SampleSize "
                                << c.sampleSize;
    }
}

TEST(ProcessorFrame, TrailingPartOfAFrameIsLeftAlone) {
    auto bytes = test::Bytes(test::MusicLike(1000, 2));
    // Three extra bytes fall short of one 4-byte stereo frame, and the filler 0xAB must survive.
    bytes.resize(bytes.size() + 3, 0xAB);
    TDCLowpass lowpass;
    lowpass.SetEnabled(true);
    lowpass.SetCutoff(0, 100);
    lowpass.Process(bytes.data(), int32_t(bytes.size()), 44100, 16, 2, false);
    EXPECT_EQ(bytes[bytes.size() - 3], 0xAB);
    EXPECT_EQ(bytes[bytes.size() - 2], 0xAB);
    EXPECT_EQ(bytes[bytes.size() - 1], 0xAB);
}

TEST(ProcessorFrame, SampleSizeZeroOneAndDefaultAgree) {
    const auto input = test::Bytes(test::MusicLike(20000, 2));
    std::vector<std::vector<uint8_t>> outputs;
    // SampleSize 0, 1 and 8192 must all give the same bytes.
    for (int32_t sampleSize : {0, 1, 8192}) {
        TDCLowpass lowpass;
        lowpass.SetEnabled(true);
        lowpass.SetCutoff(0, 300);
        lowpass.SetSampleSize(sampleSize);
        auto bytes = input;
        lowpass.Process(bytes.data(), int32_t(bytes.size()), 44100, 16, 2, false);
        outputs.push_back(bytes);
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_EQ(outputs[0], outputs[2]);
}

TEST(ProcessorFrame, MessagesAreHandledAfterEveryBlockOnlyWhenAsked) {
    auto bytes = test::Bytes(test::MusicLike(10000, 1));
    TDCLowpass lowpass;
    lowpass.SetEnabled(true);
    // 10000 mono frames in blocks of 1000 make 10 blocks, so the handler is expected to run 10
    // times once messages are switched on, and never before.
    lowpass.SetSampleSize(1000);
    int calls = 0;
    lowpass.SetMessageHandler([&] { ++calls; });
    lowpass.Process(bytes.data(), int32_t(bytes.size()), 44100, 16, 1, false);
    EXPECT_EQ(calls, 0);
    lowpass.SetProcessMessages(true);
    lowpass.Process(bytes.data(), int32_t(bytes.size()), 44100, 16, 1, false);
    EXPECT_EQ(calls, 10);
}

// Indices outside the slots are dropped on set and read as 0, and the in-range slots stay
// untouched at 0. The phaser reads 24 at index 9 and 0 at index 10.
TEST(ProcessorFrame, ChannelAccessorsOutsideTheSlotsAreIgnored) {
    TDCLowpass lowpass;
    lowpass.SetCutoff(10, 700);
    lowpass.SetCutoff(-1, 700);
    EXPECT_EQ(lowpass.Cutoff(10), 0);
    EXPECT_EQ(lowpass.Cutoff(-1), 0);
    for (int c = 0; c < kChannelSlots; ++c)
        EXPECT_EQ(lowpass.Cutoff(c), 0);
    TDCPhaser phaser;
    EXPECT_EQ(phaser.Stages(10), 0);
    EXPECT_EQ(phaser.Stages(9), 24);
}

TEST(SampleLayout, RoundsHalfToEven) {
    // A tie rounds to the even neighbour, for negative values too; 1.4999 is not a tie and rounds
    // down.
    const std::pair<double, int16_t> cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.4999, 1}};
    for (const auto& [value, expected] : cases) {
        uint8_t bytes[2];
        TLayoutS16::WriteWork(bytes, value);
        EXPECT_EQ(Read16(bytes), expected) << value;
    }
}

TEST(SampleLayout, ClipsToEachLayoutsRange) {
    uint8_t b[4];
    // Each layout saturates at its own limits; S32 stops at -2147483647 rather than the minimum.
    TLayoutS16::WriteWork(b, 40000.0);
    EXPECT_EQ(Read16(b), 32767);
    TLayoutS16::WriteWork(b, -40000.0);
    EXPECT_EQ(Read16(b), -32768);
    TLayoutU8::WriteWork(b, 300.0);
    EXPECT_EQ(b[0], 255);
    TLayoutU8::WriteWork(b, -300.0);
    EXPECT_EQ(b[0], 0);
    TLayoutS24::WriteWork(b, 1e9);
    EXPECT_EQ(Read24(b), 8388607);
    TLayoutS24::WriteWork(b, -1e9);
    EXPECT_EQ(Read24(b), -8388608);
    TLayoutS32::WriteWork(b, -1e9);
    EXPECT_EQ(Read32(b), -2147483647);
    TLayoutS32::WriteWork(b, 1e9);
    EXPECT_EQ(Read32(b), 2147483647);
    // The S32 working value is scaled by 32768: 3.4 rounds to 3, and 3 * 32768 = 98304.
    TLayoutS32::WriteWork(b, 3.4);
    EXPECT_EQ(Read32(b), 3 * 32768);
    TLayoutF32::WriteWork(b, 5.25);
    EXPECT_EQ(ReadFloat(b), 5.25f);
}

// Every layout reads into the working domain and writes back to the same bytes.
TEST(SampleLayout, EveryLayoutConvertsBackAndForth) {
    const auto values = test::MusicLike(4000, 1, 30000);
    for (const auto& [bits, isFloat] : {std::pair{8, false}, {16, false}, {24, false}, {32, false}, {32, true}}) {
        auto bytes = test::InLayout(values, bits, isFloat);
        // 32-bit integers come back as multiples of 32768 (rounded on the ÷32768 scale).
        if (bits == 32 && !isFloat)
            for (size_t i = 0; i < values.size(); ++i)
                Write32(bytes.data() + 4 * i, values[i] * 32768);
        const auto original = bytes;
        // DispatchLayout calls the generic lambda with the layout type for these bits; each sample
        // is read into the working domain and written back in place, stepping L::kBytes.
        DispatchLayout(LayoutOf(bits, isFloat), [&]<class L>(L) {
            for (uint8_t* p = bytes.data(); p < bytes.data() + bytes.size(); p += L::kBytes)
                L::WriteWork(p, L::ReadWork(p));
        });
        EXPECT_EQ(bytes, original) << bits << (isFloat ? " float" : "");
    }
}

// The same identity through whole processors: a phaser with DryWet 0 and a compressor
// that never compresses give back every layout unchanged.
TEST(SampleLayout, IdentityProcessorsKeepEveryLayout) {
    const auto values = test::MusicLike(4000, 2, 20000);
    // 32-bit integers are left out here, since arbitrary raw values do not round-trip exactly.
    for (const auto& [bits, isFloat] : {std::pair{8, false}, {16, false}, {24, false}, {32, true}}) {
        const auto input = test::InLayout(values, bits, isFloat);
        auto bytes = input;
        TDCPhaser phaser;
        phaser.SetEnabled(true);
        phaser.SetDryWet(0, 0);
        phaser.Process(bytes.data(), int32_t(bytes.size()), 44100, uint8_t(bits), 2, isFloat);
        EXPECT_EQ(bytes, input) << "phaser " << bits;
        TDCCompressor compressor;
        compressor.SetEnabled(true);
        // A 0 dB threshold with a ratio of 1 is expected to leave the signal unchanged.
        compressor.SetThresholdDB(0);
        compressor.SetRatio(1);
        compressor.Process(bytes.data(), int32_t(bytes.size()), 44100, uint8_t(bits), 2, isFloat);
        EXPECT_EQ(bytes, input) << "compressor " << bits;
    }
}

TEST(SampleLayout, ThirtyTwoBitResultsAreMultiplesOf32768AndNeverTheMinimum) {
    std::vector<uint8_t> bytes(4 * 1000);
    // Odd frames hold the int32 minimum and even frames hold i * 1234567, at most 1233332433, so
    // nothing overflows.
    for (size_t i = 0; i < 1000; ++i)
        Write32(bytes.data() + 4 * i, i % 2 ? std::numeric_limits<int32_t>::min() : int32_t(i * 1234567));
    TDCLowpass lowpass;
    lowpass.SetEnabled(true);
    lowpass.SetCutoff(0, 9000);
    lowpass.Process(bytes.data(), int32_t(bytes.size()), 44100, 32, 1, false);
    for (size_t i = 0; i < 1000; ++i) {
        const int32_t v = Read32(bytes.data() + 4 * i);
        EXPECT_NE(v, std::numeric_limits<int32_t>::min());
        // After filtering, every 32-bit sample is a multiple of 32768 or one of the clip values
        // ±2147483647.
        EXPECT_TRUE(v % 32768 == 0 || v == 2147483647 || v == -2147483647) << v;
    }
}

} // namespace
} // namespace tq
