/*
 * Tests the spectrum tools: Radix2Transform against the defining sum, AnalyseFrames levels and
 * peaks, block choice from the selection or the cursor, the readout texts, TSpectrumAnalyser
 * reading from a document's store, and the FFT settings stored in an INI file. Tones builds
 * interleaved sine signals per channel. TAnalysedDocument backs a TDocumentState with a file store
 * in a temp folder, and it can swap that store for a new one, as Save as does.
 */
#include "engine/tools/Spectrum.h"

#include "engine/tools/FftSettings.h"
#include "engine/tools/SpectrumAnalyser.h"
#include "engine/tools/SpectrumTransform.h"
#include "support/TempDir.h"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <numbers>

namespace tq {
namespace {

// The rate of every generated signal, and so the basis of the bin steps below.
constexpr int kRate = 44100;

// Interleaved frames of a sum of sines per channel: {hertz, amplitude} pairs.
using TTones = std::vector<std::pair<double, double>>;
std::vector<int16_t> Tones(int64_t frames, const std::vector<TTones>& channels) {
    // The sample count is the frame count times the number of tone lists, which is also the
    // channel count.
    std::vector<int16_t> samples(static_cast<size_t>(frames) * channels.size());
    for (int64_t i = 0; i < frames; ++i)
        for (size_t c = 0; c < channels.size(); ++c) {
            double value = 0;
            for (const auto& [hertz, amplitude] : channels[c])
                value += amplitude * std::sin(2 * std::numbers::pi * hertz * static_cast<double>(i) / kRate);
            // Each channel's sum is rounded to the nearest integer; the amplitudes used here stay
            // within 16 bits.
            samples[static_cast<size_t>(i) * channels.size() + c] = static_cast<int16_t>(std::lround(value));
        }
    return samples;
}

// The index of the first largest level; because Levels start at bin 1, the bin is this index plus
// one.
size_t PeakBin(const TChannelSpectrum& channel) {
    return static_cast<size_t>(std::max_element(channel.Levels.begin(), channel.Levels.end()) -
                               channel.Levels.begin());
}

TEST(SpectrumTransformTest, MatchesTheDefiningSumAndRefusesOtherSizes) {
    std::vector<std::complex<double>> values = {{3, 0}, {-1, 2}, {4, 0},  {0, -5},
                                                {2, 1}, {7, 0},  {-6, 0}, {1, 1}};
    const auto input = values;
    ASSERT_TRUE(Radix2Transform(values));
    for (size_t k = 0; k < input.size(); ++k) {
        std::complex<double> sum;
        for (size_t n = 0; n < input.size(); ++n)
            sum += input[n] * std::polar(1.0, 2 * std::numbers::pi * static_cast<double>(n * k) / 8);
        EXPECT_NEAR(values[k].real(), sum.real(), 1e-9) << k;
        EXPECT_NEAR(values[k].imag(), sum.imag(), 1e-9) << k;
    }
    // Sizes 1, 6 and 12 are refused as well as 0, and the refused vector must come back unchanged.
    for (size_t size : {0, 1, 6, 12}) {
        std::vector<std::complex<double>> other(size, {1, 1});
        EXPECT_FALSE(Radix2Transform(other)) << size;
        EXPECT_EQ(other, std::vector<std::complex<double>>(size, {1, 1}));
    }
}

TEST(SpectrumTest, ASinePeaksAtItsBinAndAFullScaleOneReadsHalfADecibel) {
    const TSpectrumBlock block{0, 2048};
    // 93 bins of 44100 / 2048 Hz: a full-scale sine exactly on a bin.
    const double onBin = 93.0 * kRate / 2048;
    const TSpectrum full = AnalyseFrames(Tones(2048, {{{onBin, 32767}}}), 1, kRate, block);
    ASSERT_EQ(full.Channels.size(), 1u);
    // 1023 levels from a 2048-frame block: bins 1 to 1023, without bin 0.
    ASSERT_EQ(full.Channels[0].Levels.size(), 1023u);
    // onBin is 93 · 21.533 ≈ 2002.6 Hz, so its level sits at index 92.
    EXPECT_EQ(PeakBin(full.Channels[0]), 92u); // Levels start at bin 1
    EXPECT_NEAR(full.Channels[0].Levels[92], 0.5, 0.05);
    EXPECT_FLOAT_EQ(full.Channels[0].PeakFrequency, full.Frequency(92));

    // 1000 Hz falls between bins: the nearest one, 46 x 21.53 Hz, carries the peak.
    const TSpectrum khz = AnalyseFrames(Tones(2048, {{{1000, 16000}}}), 1, kRate, block);
    // 44100 / 2048 = 21.533 Hz per bin.
    EXPECT_NEAR(khz.FrequencyStep, 21.533, 0.001);
    // 1000 / 21.533 = 46.44, so bin 46 at 990.53 Hz carries the peak, which reads "Max: 990.5".
    EXPECT_EQ(PeakReadout(khz.Channels[0].PeakFrequency), "Max: 990.5");
}

TEST(SpectrumTest, TwoTonesShowTwoPeaksAtTheirLevelsAndEachChannelItsOwn) {
    const TSpectrum spectrum =
        AnalyseFrames(Tones(4096, {{{1000, 16000}, {6000, 4000}}, {{3000, 8000}}}), 2, kRate, {0, 4096});
    ASSERT_EQ(spectrum.Channels.size(), 2u);
    const TChannelSpectrum& left = spectrum.Channels[0];
    const auto binOf = [&](double hertz) {
        // Nearest bin, minus one for the Levels offset. With 4096 frames, 1000 Hz / 10.767 = 92.9
        // gives bin 93 and index 92.
        return static_cast<size_t>(std::lround(hertz / spectrum.FrequencyStep)) - 1;
    };
    EXPECT_NEAR(left.PeakFrequency, 1000, spectrum.FrequencyStep / 2);
    // The largest level within two bins either side, so a tone between bins still finds its peak.
    const auto around = [&](double hertz) {
        const size_t bin = binOf(hertz);
        return *std::max_element(left.Levels.begin() + static_cast<ptrdiff_t>(bin) - 2,
                                 left.Levels.begin() + static_cast<ptrdiff_t>(bin) + 3);
    };
    // A quarter of the amplitude is 12 dB down; between the tones the level falls far below both.
    EXPECT_NEAR(around(1000) - around(6000), 12, 1.5);
    EXPECT_LT(left.Levels[binOf(3500)], around(6000) - 30);
    // The left channel holds no 3000 Hz tone, so any level there must come from the right channel.
    EXPECT_LT(left.Levels[binOf(3000)], around(6000) - 30) << "the right channel leaks into the left";
    EXPECT_NEAR(spectrum.Channels[1].PeakFrequency, 3000, spectrum.FrequencyStep / 2);
}

TEST(SpectrumTest, TheBlockFollowsTheSelectionOrTheCursor) {
    struct TCase {
        bool selected;
        int64_t start, end;
        // Selection start and end, then the expected block start and frame count.
        TSpectrumBlock expected;
    } const cases[] = {
        {false, 0, 0, {700, 512}},        // the cursor and the list's length
        {true, 100, 3100, {100, 2048}},   // the largest power of two in the selection
        {true, 0, 200000, {0, 131072}},   // capped
        {true, 5000, 1000, {1000, 2048}}, // held the other way round: from its earlier end
        {true, 64, 65, {64, 1}},          // a single frame
        {true, 0, 0, {0, 1}},             // empty: like a single frame, no log of 0
    };
    for (const TCase& c : cases) {
        TSelRegion selection;
        selection.Exists = c.selected;
        selection.Start = c.start;
        selection.End = c.end;
        // The cursor is at 700 and the list offers 512 frames. In the second case, 3000 selected
        // frames hold at most 2048; a selection of 200000 frames is held to 131072.
        const TSpectrumBlock block = ChooseSpectrumBlock(selection, 700, 512);
        EXPECT_EQ(block.Start, c.expected.Start) << c.start << ".." << c.end;
        EXPECT_EQ(block.Frames, c.expected.Frames) << c.start << ".." << c.end;
    }
}

TEST(SpectrumTest, ASingleFrameHasNoTransformOnlyTheRangeAndAPeakOfZero) {
    // Two samples of a stereo document form one frame; the block holds only frame 10.
    const TSpectrum spectrum = AnalyseFrames({1200, -300}, 2, kRate, {10, 1});
    ASSERT_EQ(spectrum.Channels.size(), 2u);
    for (const TChannelSpectrum& channel : spectrum.Channels) {
        EXPECT_TRUE(channel.Levels.empty());
        EXPECT_EQ(channel.PeakFrequency, 0);
    }
    // The range ends one past the last frame: start 10 plus 1 frame gives 11.
    EXPECT_EQ(RangeReadout(spectrum.Block), "10 to 11");
    EXPECT_EQ(PeakReadout(0), "Max: 0.0");
}

TEST(SpectrumTest, ReadoutsRoundToFiveDigitsAndOneDecimal) {
    // Five significant digits come first, then one decimal is printed: 21.5332 becomes 21.5, and
    // 21533.2 becomes 21533.0.
    const std::pair<float, const char*> peaks[] = {{1000.0f, "Max: 1000.0"},
                                                   {21.5332f, "Max: 21.5"},
                                                   {21533.2f, "Max: 21533.0"},
                                                   {5512.5f, "Max: 5512.5"}};
    for (const auto& [frequency, text] : peaks)
        EXPECT_EQ(PeakReadout(frequency), text);
    // The pointer readouts round to whole hertz and whole decibels: 1234.6 becomes 1235, and −37.4
    // becomes −37.
    EXPECT_EQ(PointerFrequencyReadout(1234.6), "Freq: 1235");
    EXPECT_EQ(PointerLevelReadout(-37.4), "db: -37");
}

// A mono document over its own store in a temp folder.
class TAnalysedDocument {
public:
    explicit TAnalysedDocument(const std::vector<int16_t>& samples) { Replace(samples); }
    // What Save as does to the document: a new store file takes the old one's place.
    void Replace(const std::vector<int16_t>& samples) {
        // Each call makes a new numbered file (File1.wfc, File2.wfc, …), so the attached file is
        // never written over.
        auto store = CreateEmptyStore(dir_ / ("File" + std::to_string(++stores_) + ".wfc"));
        // The length is in bytes, two per 16-bit sample.
        store->Write(samples.data(), static_cast<int64_t>(samples.size() * 2));
        State.AttachData({store.get(), 0, "(WAVE) PCM", 16, kRate});
        // The old store is destroyed only after AttachData has moved the state to the new one.
        store_ = std::move(store);
    }
    TDocumentState State;

private:
    test::TTempDir dir_;
    std::unique_ptr<TtqFileStream> store_;
    int stores_ = 0;
};

// The cursor at 2000 leaves only 1000 of the 2048 frames; the expected input pads the rest with
// zeros, and the range reads up to 4048.
TEST(SpectrumAnalyserTest, ReadsTheBlockAtTheCursorWithSilencePastTheEnd) {
    const std::vector<int16_t> samples = Tones(3000, {{{2000, 9000}}});
    TAnalysedDocument document(samples);
    TSpectrumAnalyser analyser;
    // Before Attach, Analyse returns nothing.
    EXPECT_FALSE(analyser.Analyse(2048)) << "nothing without a document";
    analyser.Attach(&document.State);
    document.State.SetCursor(2000);
    const auto spectrum = analyser.Analyse(2048);
    ASSERT_TRUE(spectrum);
    std::vector<int16_t> padded(samples.begin() + 2000, samples.end());
    padded.resize(2048, 0);
    const TSpectrum expected = AnalyseFrames(padded, 1, kRate, {2000, 2048});
    EXPECT_EQ(spectrum->Channels[0].Levels, expected.Channels[0].Levels);
    EXPECT_EQ(RangeReadout(spectrum->Block), "2000 to 4048");
}

TEST(SpectrumAnalyserTest, AnEmptySelectionAnalysesOneFrame) {
    TAnalysedDocument document(Tones(4096, {{{2000, 9000}}}));
    TSpectrumAnalyser analyser;
    analyser.Attach(&document.State);
    document.State.SetCursor(0);
    // Cursor 0 and a selection to the start make an empty selection, which is analysed as a single
    // frame with no levels.
    document.State.SelectToStart();
    const auto spectrum = analyser.Analyse(2048);
    ASSERT_TRUE(spectrum);
    EXPECT_EQ(spectrum->Block.Frames, 1);
    EXPECT_TRUE(spectrum->Channels[0].Levels.empty());
}

TEST(SpectrumAnalyserTest, FollowsTheStoreThatReplacesTheAttachedOne) {
    TAnalysedDocument document(Tones(2048, {{{1000, 9000}}}));
    TSpectrumAnalyser analyser;
    analyser.Attach(&document.State);
    // A tolerance of 11 Hz is about half of a 21.5 Hz bin.
    EXPECT_NEAR(analyser.Analyse(2048)->Channels[0].PeakFrequency, 1000, 11);
    document.Replace(Tones(2048, {{{5000, 9000}}}));
    // The analyser must read from whatever store the state holds now, not from the one it saw when
    // it was attached.
    EXPECT_NEAR(analyser.Analyse(2048)->Channels[0].PeakFrequency, 5000, 11);
}

TEST(FftSettingsTest, KeysRoundTripAndOutOfRangeListPositionsKeepTheDefaults) {
    test::TTempDir dir;
    TIniFile ini(dir / "t.ini");
    const TFftSettings defaults = ReadFftSettings(ini);
    EXPECT_EQ(defaults.NumSamples, 4);
    EXPECT_EQ(defaults.GraphStyle, TSpectrumStyle::FilledGraph);
    EXPECT_TRUE(defaults.AutoRefresh && defaults.ShowNotes && defaults.Docked);

    TFftSettings changed;
    changed.NumSamples = 9;
    changed.BotAxis = TSpectrumAxis::Logarithmic;
    changed.AutoRefresh = false;
    changed.GraphStyle = TSpectrumStyle::Bars;
    changed.ShowNotes = false;
    changed.Docked = false;
    changed.Placement = {10, 20, 300, 400};
    WriteFftSettings(ini, changed);
    // A second TIniFile on the same path reads the values back.
    const TFftSettings read = ReadFftSettings(TIniFile(dir / "t.ini"));
    EXPECT_EQ(read.NumSamples, 9);
    EXPECT_EQ(read.BotAxis, TSpectrumAxis::Logarithmic);
    EXPECT_FALSE(read.AutoRefresh || read.ShowNotes || read.Docked);
    EXPECT_EQ(read.GraphStyle, TSpectrumStyle::Bars);
    EXPECT_EQ(read.Placement, changed.Placement);

    ini.WriteInteger("FFT", "NumSamples", 10);
    ini.WriteInteger("FFT", "GraphStyle", -1);
    // List position 10 and style −1 fall outside their lists, so the defaults 4 and FilledGraph
    // return; position 9 was kept above.
    EXPECT_EQ(ReadFftSettings(ini).NumSamples, 4);
    EXPECT_EQ(ReadFftSettings(ini).GraphStyle, TSpectrumStyle::FilledGraph);
}

} // namespace
} // namespace tq
