/*
 * Tests the processors that change buffer length (pitch shift and tempo) and the sample-level
 * effects of TrueBass and Sound3D. The length-changing Process calls take the byte vector itself
 * and return the new byte count; the helpers read back only that many bytes. Ramp input stores
 * each frame's index as its value, so the output shows which input frame was chosen. The tempo
 * tests run a processor block by block, recording how many frames each call returns. That exposes
 * its start-up lag, its segment timing and its state across calls and re-initialisation.
 */
#include "DspTestSignals.h"

#include "engine/dsp/PitchShift.h"
#include "engine/dsp/Sound3D.h"
#include "engine/dsp/Tempo.h"
#include "engine/dsp/TrueBass.h"

#include <gtest/gtest.h>

#include <numeric>

namespace tq {
namespace {

constexpr int kRate = 44100;

// Frame i holds value i, starting at 0.
std::vector<int16_t> Ramp(int frames) {
    std::vector<int16_t> values(static_cast<size_t>(frames));
    std::iota(values.begin(), values.end(), int16_t(0));
    return values;
}

// Runs one 16-bit mono buffer through a new pitch shifter; the returned byte size limits how many
// values are read back.
std::vector<int16_t> Shift(uint32_t pitch, const std::vector<int16_t>& input) {
    TDCPitchShift shift;
    shift.SetEnabled(true);
    shift.SetPitch(pitch);
    auto bytes = test::Bytes(input);
    const int32_t size = shift.Process(bytes, int32_t(bytes.size()), 16, 1, false);
    return test::Values(bytes, size_t(size));
}

TEST(PitchShift, PicksTheNearestEarlierFrame) {
    // Pitch 2000 keeps every second frame (10 become 5), pitch 500 repeats each frame, and 1000
    // and 10000 both give back seven frames unchanged.
    EXPECT_EQ(Shift(2000, Ramp(10)), (std::vector<int16_t>{0, 2, 4, 6, 8}));
    EXPECT_EQ(Shift(500, Ramp(4)), (std::vector<int16_t>{0, 0, 1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(Shift(1000, Ramp(7)), Ramp(7));
    EXPECT_EQ(Shift(10000, Ramp(7)), Ramp(7));
    EXPECT_EQ(Shift(0, Ramp(3)).size(), 3000u); // 0 counts as 1: a factor of 0.001
}

// Single-precision steps of 0.511 used to run past the last of 8192 input frames.
TEST(PitchShift, NeverReadsPastTheLastFrame) {
    const auto out = Shift(511, Ramp(8192));
    // 8192 / 0.511 is about 16031.3, so 16031 frames are expected, with the last one read being
    // 8191 and never beyond it.
    EXPECT_EQ(out.size(), size_t(std::lrint(8192 / 0.511f)));
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 8191);
    EXPECT_TRUE(std::is_sorted(out.begin(), out.end()));
}

TEST(PitchShift, CopiesWholeSamplesOfEveryLayout) {
    TDCPitchShift shift;
    shift.SetEnabled(true);
    shift.SetPitch(2000);
    // Six stereo 24-bit frames of 6 bytes each; byte n holds n, so output frame f must start at f
    // * 12.
    std::vector<uint8_t> bytes(6 * 2 * 3);
    std::iota(bytes.begin(), bytes.end(), uint8_t(0));
    const int32_t size = shift.Process(bytes, int32_t(bytes.size()), 24, 2, false);
    ASSERT_EQ(size, 3 * 6);
    // Frames 0, 2, 4 of six bytes each.
    for (int f = 0; f < 3; ++f)
        for (int b = 0; b < 6; ++b)
            EXPECT_EQ(bytes[size_t(f * 6 + b)], uint8_t(f * 12 + b));
}

// Init comes first, with 16-bit samples and the given channel count, before the tempo processor is
// enabled and set.
TDCTempo MakeTempo(int32_t tempo, int channels = 1) {
    TDCTempo t;
    t.Init(kRate, 16, uint8_t(channels));
    t.SetEnabled(true);
    t.SetTempo(tempo);
    return t;
}

// Returns the output frames of each call, one call per block.
std::vector<int16_t> RunTempo(TDCTempo& tempo, const std::vector<int16_t>& input, size_t blockFrames,
                              std::vector<size_t>* perCall = nullptr) {
    std::vector<int16_t> output;
    // The last block may be shorter than blockFrames; all calls go to the same processor, so its
    // lag carries across them.
    for (size_t first = 0; first < input.size(); first += blockFrames) {
        const std::vector<int16_t> block(input.begin() + first,
                                         input.begin() + std::min(input.size(), first + blockFrames));
        auto bytes = test::Bytes(block);
        const int32_t size = tempo.Process(bytes, int32_t(bytes.size()), 16, 1, false);
        const auto out = test::Values(bytes, size_t(size));
        output.insert(output.end(), out.begin(), out.end());
        if (perCall)
            perCall->push_back(out.size());
    }
    return output;
}

TEST(Tempo, NothingUntil3600FramesThenSegmentsOf3088) {
    auto tempo = MakeTempo(1000);
    std::vector<size_t> perCall;
    // Six calls of 2048 frames each, at the neutral tempo 1000.
    RunTempo(tempo, test::MusicLike(2048 * 6, 1), 2048, &perCall);
    EXPECT_EQ(perCall[0], 0u);   // 2048 waiting
    EXPECT_EQ(perCall[1], 2048u); // 4096 waiting: one segment of 3088 ready
    EXPECT_EQ(perCall[2], 1040u); // 3056 waiting: the rest of that segment
    EXPECT_EQ(perCall[3], 2048u);
}

// One segment per chunk could not keep up below a tempo of about 663: 500 gave 1.51 times
// the length and overran the input store. Now the output is twice as long, less the lag.
TEST(Tempo, SlowTempoOnAMinuteGivesTwiceTheLength) {
    // A minute at tempo 500 must come out between 1.99 and exactly 2 times as long.
    auto tempo = MakeTempo(500);
    const auto input = test::MusicLike(60 * kRate, 1);
    const auto output = RunTempo(tempo, input, 8192);
    const double ratio = double(output.size()) / double(input.size());
    EXPECT_GT(ratio, 1.99);
    EXPECT_LE(ratio, 2.0);
}

TEST(Tempo, FastTempoHalvesTheLength) {
    auto tempo = MakeTempo(2000);
    const auto input = test::MusicLike(20 * kRate, 1);
    const double ratio = double(RunTempo(tempo, input, 8192).size()) / double(input.size());
    EXPECT_GT(ratio, 0.49);
    EXPECT_LE(ratio, 0.5);
}

// The output of a slow tempo outgrows the input it replaces; reading the input from a copy
// keeps one large call equal to many small ones.
TEST(Tempo, OneLargeCallEqualsManySmallOnes) {
    const auto input = test::MusicLike(10 * kRate, 1);
    auto whole = MakeTempo(500);
    auto pieces = MakeTempo(500);
    // The same input given in one call and in 2048-frame calls must produce identical frames.
    EXPECT_EQ(RunTempo(whole, input, input.size()), RunTempo(pieces, input, 2048));
}

TEST(Tempo, InitialisationDropsWhatWasWaitingAndReady) {
    auto tempo = MakeTempo(1000);
    RunTempo(tempo, test::MusicLike(2048 * 3, 1), 2048);
    // Init again empties the processor, so the next 2048-frame call gives nothing, as the first
    // call did.
    tempo.Init(kRate, 16, 1);
    std::vector<size_t> perCall;
    RunTempo(tempo, test::MusicLike(2048, 1), 2048, &perCall);
    EXPECT_EQ(perCall[0], 0u);
}

TEST(Tempo, ZeroTempoCountsAsOne) {
    auto tempo = MakeTempo(0);
    const auto output = RunTempo(tempo, test::MusicLike(4096, 1), 4096);
    // If tempo 0 is taken as 1, 4096 input frames must produce more than 100 times as many frames.
    EXPECT_GT(output.size(), 4096u * 100);
}

TEST(Tempo, ConvertsEachLayoutToSixteenBitsAndBack) {
    for (const auto& [bits, isFloat] : {std::pair{8, false}, {24, false}, {32, false}, {32, true}}) {
        TDCTempo tempo;
        tempo.Init(kRate, uint8_t(bits), 1);
        tempo.SetEnabled(true);
        const auto values = test::MusicLike(8192, 1, 20000);
        auto bytes = test::InLayout(values, bits, isFloat);
        const int32_t size = tempo.Process(bytes, int32_t(bytes.size()), uint8_t(bits), 1, isFloat);
        // One call of 8192 frames returns 5136 frames, the same total as four 2048-frame calls; at
        // bits / 8 bytes per mono frame.
        EXPECT_EQ(size, 5136 * bits / 8) << bits; // 0 + 2048 + 1040 + 2048 frames
        // At tempo 1000 the first faded-in frames are followed by the input itself.
        const int bytesPer = bits / 8;
        DispatchLayout(LayoutOf(bits, isFloat), [&]<class L>(L) {
            const auto in = test::InLayout(values, bits, isFloat);
            // Frames 600 to 2999 are compared within 1% plus a floor: 1e-3 for floats, or 1 <<
            // (bits - 8) raw units, which is 1 at 8 bits and 65536 at 24.
            for (int f = 600; f < 3000; ++f) {
                const double a = L::ReadRaw(bytes.data() + f * bytesPer);
                const double b = L::ReadRaw(in.data() + f * bytesPer);
                ASSERT_NEAR(a, b, std::fabs(b) * 0.01 + (isFloat ? 1e-3 : 1 << (bits - 8))) << bits << " " << f;
            }
        });
    }
}

TEST(TrueBass, FullVolumeDoublesDirectCurrent) {
    TDCTrueBass bass;
    bass.SetEnabled(true);
    // Volume 400 on a one-second constant of 5000 must end at 10000.
    bass.SetVolume(0, 400);
    auto bytes = test::Bytes(std::vector<int16_t>(size_t(kRate), 5000));
    bass.Process(bytes.data(), int32_t(bytes.size()), kRate, 16, 1, false);
    EXPECT_EQ(test::Values(bytes).back(), 10000);
}

TEST(TrueBass, FrequencyIsClampedToHalfTheRateAndStaysClamped) {
    TDCTrueBass bass;
    bass.SetEnabled(true);
    // 30000 is clamped to 22050 before any processing; at rate 8000 it drops to 4000 and stays
    // there when the rate goes back to 44100.
    bass.SetFrequency(30000);
    EXPECT_EQ(bass.Frequency(), 22050);
    std::vector<uint8_t> bytes(100, 0);
    bass.Process(bytes.data(), int32_t(bytes.size()), 8000, 16, 1, false);
    EXPECT_EQ(bass.Frequency(), 4000);
    bass.Process(bytes.data(), int32_t(bytes.size()), 44100, 16, 1, false);
    EXPECT_EQ(bass.Frequency(), 4000);
}

// Sound3D's Process takes no rate; the values are interleaved as the given channel count.
std::vector<int16_t> Widen(uint16_t volume, std::vector<int16_t> values, int channels = 2) {
    TDCSound3D sound;
    sound.SetEnabled(true);
    sound.SetVolume(volume);
    auto bytes = test::Bytes(values);
    sound.Process(bytes.data(), int32_t(bytes.size()), 16, uint8_t(channels), false);
    return test::Values(bytes);
}

TEST(Sound3D, ScalesOnlyTheSideSignal) {
    // Identical channels have no side signal, so they pass unchanged. For {1000, 0}, mid and side
    // are both 500; volume 0 halves the side to 250, giving 750 and 250. Volume 10000 scales it to
    // 1888, giving 2388 and -1388. Results clip to the int16 range, and three-channel or mono
    // input is left alone.
    EXPECT_EQ(Widen(5000, {1200, 1200, -300, -300}), (std::vector<int16_t>{1200, 1200, -300, -300}));
    EXPECT_EQ(Widen(0, {1000, 0}), (std::vector<int16_t>{750, 250}));     // side halved
    EXPECT_EQ(Widen(10000, {1000, 0}), (std::vector<int16_t>{2388, -1388})); // side × (1 + 6.5536) / 2
    EXPECT_EQ(Widen(10000, {30000, -30000}), (std::vector<int16_t>{32767, -32768}));
    EXPECT_EQ(Widen(0, {1000, 0, 500}, 3), (std::vector<int16_t>{1000, 0, 500}));
    EXPECT_EQ(Widen(0, {1000, 0}, 1), (std::vector<int16_t>{1000, 0}));
}

} // namespace
} // namespace tq
