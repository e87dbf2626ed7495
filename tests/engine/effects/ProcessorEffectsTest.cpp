#include "EffectFixture.h"
#include "engine/effects/EffectPreview.h"
#include "engine/effects/Equalizer.h"
#include "engine/effects/Freeverb.h"
#include "support/DecimatedCopyCheck.h"
#include "tests/engine/dsp/DspTestSignals.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <set>
#include <string>

namespace tq::test {
namespace {

constexpr int64_t kBlock = TEffectPreview::kEffectBlockFrames;
constexpr int32_t kRate = 44100;

// What a fresh set of processors does to one block of the processed channels, prepared
// as the effect prepares its own: the reference the effects are held against.
using TReference = std::function<void(Tdsp& dsp, std::vector<int16_t>& block, int channels, bool first)>;

uint8_t* BytesOf(std::vector<int16_t>& block) {
    return reinterpret_cast<uint8_t*>(block.data());
}
int32_t SizeOf(const std::vector<int16_t>& block) {
    return static_cast<int32_t>(block.size() * 2);
}

struct TReferenceCase {
    const char* cliName;
    std::vector<int> positions;
    TReference reference;
    int64_t lag = 0; // frames the processor's output lags its input
};

// A processor of Tdsp with the rate-taking call of the filters.
template <class P> TReference RateProcessor(P Tdsp::*member, std::function<void(P&)> configure) {
    return [member, configure](Tdsp& dsp, std::vector<int16_t>& block, int channels, bool first) {
        P& p = dsp.*member;
        if (first)
            configure(p);
        p.Process(BytesOf(block), SizeOf(block), kRate, 16, static_cast<uint8_t>(channels), false);
    };
}

TReference Echo(uint16_t delay, uint16_t amp) {
    return [delay, amp](Tdsp& dsp, std::vector<int16_t>& block, int channels, bool first) {
        if (first) {
            dsp.Echo.Init(kRate, 16, true, uint8_t(channels));
            dsp.Echo.SetDelay(delay);
            dsp.Echo.SetDelayAmp(amp);
        }
        dsp.Echo.Process(BytesOf(block), SizeOf(block), kRate, 16, uint8_t(channels), false);
    };
}

// A media-object processor set up for the channels it is fed.
template <class P> TReference MediaObject(P Tdsp::*member, std::function<void(P&)> configure) {
    return [member, configure](Tdsp& dsp, std::vector<int16_t>& block, int channels, bool first) {
        P& p = dsp.*member;
        if (first) {
            p.Init(kRate, 16, false, uint8_t(channels));
            configure(p);
        }
        p.Process(BytesOf(block), SizeOf(block));
    };
}

// The reverb module alone, fed floats of the integer values and read back rounded and
// clipped; its random feedbacks drawn from the effect's seed.
TReference Freeverb(std::array<float, 6> parameters) {
    auto holder = std::make_shared<std::unique_ptr<TfReeverbVST>>();
    return [holder, parameters](Tdsp&, std::vector<int16_t>& block, int channels, bool first) {
        if (first)
            *holder = std::make_unique<TfReeverbVST>();
        TfReeverbVST* module = holder->get();
        if (first) {
            module->SetRandomSource([engine = std::mt19937(TFreeverb::kFeedbackSeed),
                                     distribution = std::uniform_real_distribution<float>(
                                         0.0f, 1.0f)]() mutable { return distribution(engine); });
            module->SetSampleRate(kRate);
            const int indices[] = {0, 1, 2, 3, 5, 6};
            for (size_t i = 0; i < parameters.size(); ++i)
                module->SetParameter(indices[i], parameters[i]);
        }
        const size_t frames = block.size() / size_t(channels);
        std::vector<float> in[2] = {std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f)};
        std::vector<float> out[2] = {std::vector<float>(frames), std::vector<float>(frames)};
        for (size_t i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                in[c][i] = block[i * size_t(channels) + size_t(c)];
        const float* const inputs[2] = {in[0].data(), in[1].data()};
        float* const outputs[2] = {out[0].data(), out[1].data()};
        module->ProcessReplacing(inputs, outputs, int32_t(frames));
        for (size_t i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                block[i * size_t(channels) + size_t(c)] =
                    static_cast<int16_t>(std::clamp<long>(std::lround(out[c][i]), -32767, 32767));
    };
}

std::vector<TReferenceCase> ReferenceCases() {
    return {
        {"compressor",
         {20, 300, -1500, 400, 30},
         RateProcessor<TDCCompressor>(&Tdsp::Compressor,
                                      [](auto& p) {
                                          p.SetAttackTime(0.02f);
                                          p.SetDecayTime(0.3f);
                                          p.SetThresholdDB(-15);
                                          p.SetRatio(4);
                                          p.SetGainDB(3);
                                      })},
        {"dynamicamplify",
         {8000, 500, 10},
         RateProcessor<TDCDynamicAmplify>(&Tdsp::DynamicAmplify,
                                          [](auto& p) {
                                              p.SetMaxAmplification(8000);
                                              p.SetAttackTime(500);
                                              p.SetReleaseTime(10);
                                          })},
        {"truebass",
         {2000},
         RateProcessor<TDCTrueBass>(&Tdsp::TrueBass, [](auto& p) { p.SetVolume(0, 2000); })},
        {"equalizer",
         {0, 0, 0, 0, 0, 0, -100, -100, -100, -100},
         [](Tdsp& dsp, std::vector<int16_t>& block, int channels, bool first) {
             if (first) {
                 const auto bins = EqualizerBins({0, 0, 0, 0, 0, 0, -100, -100, -100, -100}, kRate, 8192);
                 for (size_t bin = 0; bin < bins.size(); ++bin)
                     dsp.Equalizer.SetBand(0, static_cast<int>(bin), bins[bin]);
             }
             dsp.Equalizer.Process(BytesOf(block), SizeOf(block), 16, uint8_t(channels), false);
         },
         1024},
        {"pitchscale",
         {1500},
         RateProcessor<TDCPitchScale>(&Tdsp::PitchScale,
                                      [](auto& p) {
                                          p.SetOversampling(0, 8);
                                          p.SetPitch(0, 1500);
                                      }),
         2048},
        {"freeverb", {60, 30, 80, 70, 4, 40}, Freeverb({60, 30, 80, 0.7f, 0.205f, 40})},
        {"echo", {500, 5000}, Echo(500, 5000)},
        {"echo", {0, 5000}, Echo(0, 5000)},
        {"flanger",
         {2000, 10, 1},
         [](Tdsp& dsp, std::vector<int16_t>& block, int channels, bool first) {
             if (first) {
                 dsp.Flanger.SetFrequency(0, 2.0f);
                 dsp.Flanger.SetDelay(0, 0.01f);
                 dsp.Flanger.SetPhaseInvert(0, true);
                 dsp.Flanger.Init(uint8_t(channels), kRate, 0.1f);
             }
             dsp.Flanger.Process(BytesOf(block), SizeOf(block), 16, false);
         }},
        {"phaser",
         {128, 200, 4, 40, 90, 200},
         RateProcessor<TDCPhaser>(&Tdsp::Phaser,
                                  [](auto& p) {
                                      p.SetDryWet(0, 128);
                                      p.SetDepth(0, 200);
                                      p.SetStages(0, 4);
                                      p.SetFeedback(0, 40);
                                      p.SetStartPhase(0, 90.0f);
                                      p.SetFrequency(0, 2.0f);
                                  })},
        {"chorus",
         {500, 300, 100, 250, 3, 15, 0},
         MediaObject<TDCDMOChorus>(&Tdsp::Chorus,
                                   [](auto& p) {
                                       p.SetWetDryMix(50);
                                       p.SetDepth(30);
                                       p.SetDelay(10);
                                       p.SetFeedback(25);
                                       p.SetPhase(3);
                                       p.SetFrequency(1.5f);
                                       p.SetWaveform(0);
                                   })},
        {"gargle",
         {20, 1},
         MediaObject<TDCDMOGargle>(&Tdsp::Gargle,
                                   [](auto& p) {
                                       p.SetRateHz(20);
                                       p.SetWaveShape(1);
                                   })},
        {"reverb",
         {-3, -6, 1500, 300},
         MediaObject<TDCDMOWavesReverb>(&Tdsp::WavesReverb,
                                        [](auto& p) {
                                            p.SetInGain(-3);
                                            p.SetReverbMix(-6);
                                            p.SetReverbTime(1500);
                                            p.SetHighFreqRTRatio(0.3f);
                                        })},
        {"highpass",
         {11025},
         RateProcessor<TDCHighpass>(&Tdsp::Highpass, [](auto& p) { p.SetCutoff(0, 5000); })},
        {"lowpass",
         {11025},
         RateProcessor<TDCLowpass>(&Tdsp::Lowpass, [](auto& p) { p.SetCutoff(0, 5000); })},
        {"notch", {441}, RateProcessor<TDCNotch>(&Tdsp::Notch, [](auto& p) { p.SetCutoff(0, 200); })},
        {"bandpass",
         {300, 3000},
         RateProcessor<TDCBandpass>(&Tdsp::Bandpass,
                                    [](auto& p) {
                                        p.SetCutoffLow(0, 300);
                                        p.SetCutoffHigh(0, 3000);
                                    })},
        {"bandpass",
         {3000, 300},
         RateProcessor<TDCBandpass>(&Tdsp::Bandpass,
                                    [](auto& p) {
                                        p.SetCutoffLow(0, 300);
                                        p.SetCutoffHigh(0, 300);
                                    })},
        {"bandstop",
         {441, 4410},
         [](Tdsp& dsp, std::vector<int16_t>& block, int channels, bool first) {
             if (first) {
                 dsp.Lowpass.SetCutoff(0, 200);
                 dsp.Highpass.SetCutoff(0, 2000);
             }
             std::vector<int16_t> high = block;
             dsp.Lowpass.Process(BytesOf(block), SizeOf(block), kRate, 16, uint8_t(channels), false);
             dsp.Highpass.Process(BytesOf(high), SizeOf(high), kRate, 16, uint8_t(channels), false);
             for (size_t i = 0; i < block.size(); ++i)
                 block[i] = static_cast<int16_t>(std::clamp(block[i] + high[i], -32767, 32767));
         }},
    };
}

std::string CaseText(const TReferenceCase& c) {
    std::string text = c.cliName;
    for (const int position : c.positions)
        text += " " + std::to_string(position);
    return text;
}

// The processed channels of frames [start, end) cut into the effect's blocks, each run
// through the reference, put back into a copy of the document's values. A lagging
// processor is fed whole blocks on past the range (silence past the document's end)
// and its output is taken from the lag on.
std::vector<int16_t> Expected(const std::vector<int16_t>& values, int documentChannels, int64_t start,
                              int64_t end, uint8_t channel, const TReferenceCase& c) {
    const bool single = documentChannels == 2 && channel != kChannelBoth;
    const int channels = single ? 1 : documentChannels;
    const int offset = channel == kChannelRight ? 1 : 0;
    const auto frameCount = static_cast<int64_t>(values.size()) / documentChannels;
    const auto index = [&](int64_t frame, int ch) {
        return static_cast<size_t>(frame * documentChannels + (single ? offset : ch));
    };
    std::vector<int16_t> stream;
    Tdsp dsp;
    for (int64_t first = start; static_cast<int64_t>(stream.size()) < (end - start + c.lag) * channels;
         first += kBlock) {
        const int64_t frames = c.lag > 0 ? kBlock : std::min(kBlock, end - first);
        std::vector<int16_t> block(static_cast<size_t>(frames * channels), 0);
        for (int64_t f = 0; f < frames && first + f < frameCount; ++f)
            for (int ch = 0; ch < channels; ++ch)
                block[static_cast<size_t>(f * channels + ch)] = values[index(first + f, ch)];
        c.reference(dsp, block, channels, first == start);
        stream.insert(stream.end(), block.begin(), block.end());
    }
    std::vector<int16_t> result = values;
    for (int64_t f = 0; f < end - start; ++f)
        for (int ch = 0; ch < channels; ++ch)
            result[index(start + f, ch)] = stream[static_cast<size_t>((c.lag + f) * channels + ch)];
    return result;
}

struct TLayout {
    const char* name;
    bool stereo;
    int64_t start; // -1: nothing selected
    int64_t end;
    uint8_t channel;
};

constexpr TLayout kLayouts[] = {
    {"mono, whole document", false, -1, 0, kChannelBoth},
    {"stereo, both channels of a selection", true, 1000, 2 * kBlock + 333, kChannelBoth},
    {"stereo, the right channel", true, 500, 2 * kBlock + 17, kChannelRight},
};

// Each effect gives what its processor alone gives on the same blocks of the same
// channels, prepared for the channel count it is fed.
TEST(ProcessorEffects, EachEffectEqualsItsProcessorRunAloneOnTheSameBlocks) {
    constexpr int64_t kFrames = 3 * kBlock + 100;
    for (const TReferenceCase& c : ReferenceCases()) {
        for (const TLayout& layout : kLayouts) {
            SCOPED_TRACE(CaseText(c) + ", " + layout.name);
            TEffectDocument document(kFrames, layout.stereo);
            document.SetValues(MusicLike(static_cast<int>(kFrames), layout.stereo ? 2 : 1, 12000, kRate));
            const int64_t start = layout.start < 0 ? 0 : layout.start;
            const int64_t end = layout.start < 0 ? kFrames : layout.end;
            if (layout.start >= 0)
                document.Select(start, end, layout.channel);
            const auto before = document.Values();
            ASSERT_TRUE(document.Run(c.cliName, c.positions));
            const auto expected = Expected(before, layout.stereo ? 2 : 1, start, end, layout.channel, c);
            ASSERT_NE(expected, before);
            EXPECT_EQ(document.Values(), expected);
        }
    }
}

bool IsProcessorKind(const TEffectKind& kind) {
    static const std::set<std::string> names = [] {
        std::set<std::string> all{"sound3d", "tempo", "pitchshift"};
        for (const TReferenceCase& c : ReferenceCases())
            all.insert(c.cliName);
        return all;
    }();
    return names.contains(kind.CliName);
}

// A preview leaves nothing behind in the shared processors: the Apply that follows gives
// the bytes of an Apply on a document never previewed, in mono and stereo.
TEST(ProcessorEffects, ApplyAfterAPreviewEqualsApplyWithout) {
    for (const TEffectKind& kind : EffectKinds()) {
        if (!IsProcessorKind(kind))
            continue;
        for (const bool stereo : {false, true}) {
            SCOPED_TRACE(std::string(kind.CliName) + (stereo ? " stereo" : " mono"));
            const auto signal = MusicLike(static_cast<int>(2 * kBlock + 900), stereo ? 2 : 1, 12000, kRate);
            TEffectDocument plain(1, stereo);
            plain.SetValues(signal);
            ASSERT_TRUE(plain.Run(kind.CliName, DefaultPositions(kind)));

            TEffectDocument previewed(1, stereo);
            previewed.SetValues(signal);
            auto effect = previewed.Create(kind.CliName, DefaultPositions(kind));
            auto& preview = dynamic_cast<TPreviewSource&>(*effect);
            std::vector<int16_t> block;
            preview.BeginPreview();
            ASSERT_TRUE(preview.NextPreviewBlock(block));
            preview.NextPreviewBlock(block); // a length-changing effect may have no second block yet
            ASSERT_TRUE(RunEffect(previewed.State(), std::move(effect)));
            EXPECT_EQ(previewed.Values(), plain.Values());
        }
    }
}

// Sound 3D widens two-channel blocks only: a mono document and a single channel of a
// stereo one keep their samples, and the effect still enters the history.
TEST(ProcessorEffects, Sound3DChangesOnlyBothChannelsOfAStereoRange) {
    struct Case {
        bool stereo;
        uint8_t channel;
        bool changes;
    };
    for (const Case c : {Case{true, kChannelBoth, true}, Case{true, kChannelLeft, false},
                         Case{false, kChannelBoth, false}}) {
        SCOPED_TRACE(std::to_string(c.stereo) + " " + std::to_string(c.channel));
        const int channels = c.stereo ? 2 : 1;
        TEffectDocument document(kBlock + 10, c.stereo);
        document.SetValues(MusicLike(static_cast<int>(kBlock + 10), channels, 12000, kRate));
        document.Select(0, kBlock + 10, c.channel);
        auto expected = document.Values();
        if (c.changes) {
            TDCSound3D alone;
            alone.SetEnabled(true);
            alone.SetVolume(3000);
            alone.Process(BytesOf(expected), SizeOf(expected), 16, 2, false);
        }
        const auto before = document.Values();
        ASSERT_TRUE(document.Run("sound3d", {3000}));
        EXPECT_EQ(document.Values(), expected);
        EXPECT_EQ(document.Values() != before, c.changes);
        EXPECT_TRUE(document.State().Undo());
    }
}

// The frame shift at which the result best matches the original, searched within ±range.
int64_t BestShift(const std::vector<int16_t>& original, const std::vector<int16_t>& result, int64_t from,
                  int64_t to, int64_t range) {
    int64_t best = 0;
    double bestSum = -1e300;
    for (int64_t shift = -range; shift <= range; ++shift) {
        double sum = 0;
        for (int64_t i = from; i < to; ++i)
            sum += double(original[static_cast<size_t>(i)]) * result[static_cast<size_t>(i + shift)];
        if (sum > bestSum) {
            bestSum = sum;
            best = shift;
        }
    }
    return best;
}

// A flat equalizer and a pitch scale of 1 leave the selection where it was: the result
// correlates best with the original at no shift, and the selection's last frames carry
// sound, not the silence of a lost tail.
TEST(ProcessorEffects, NeutralEqualizerAndPitchScaleKeepTheSelectionInPlace) {
    constexpr int64_t kFrames = 4 * kBlock;
    const struct {
        const char* cliName;
        std::vector<int> positions;
    } cases[] = {{"equalizer", std::vector<int>(10, 0)}, {"pitchscale", {1000}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cliName);
        TEffectDocument document(kFrames, false);
        document.SetValues(MusicLike(static_cast<int>(kFrames), 1, 12000, kRate));
        document.Select(kBlock, 3 * kBlock);
        const auto before = document.Values();
        ASSERT_TRUE(document.Run(c.cliName, c.positions));
        const auto after = document.Values();
        EXPECT_EQ(BestShift(before, after, kBlock + 2500, 3 * kBlock - 2500, 2400), 0);
        int16_t tailPeak = 0;
        for (int64_t i = 3 * kBlock - 200; i < 3 * kBlock; ++i)
            tailPeak =
                std::max<int16_t>(tailPeak, static_cast<int16_t>(std::abs(after[static_cast<size_t>(i)])));
        EXPECT_GT(tailPeak, 4000);
    }
}

// The preview of a lagging processor is aligned as Apply is: its blocks are the frames
// Apply writes over the range, in mono and for one channel of a stereo document (the
// other channel as it was), past the range's end included.
TEST(ProcessorEffects, AlignedPreviewPlaysWhatApplyWrites) {
    constexpr int64_t kStart = 3000;
    constexpr int64_t kFrames = 2 * kBlock;
    const struct {
        const char* cliName;
        std::vector<int> positions;
    } cases[] = {{"equalizer", {20, -20, 20, -20, 20, -20, 20, -20, 20, -20}}, {"pitchscale", {1200}}};
    for (const auto& c : cases) {
        for (const bool stereo : {false, true}) {
            SCOPED_TRACE(std::string(c.cliName) + (stereo ? " stereo" : " mono"));
            const int channels = stereo ? 2 : 1;
            TEffectDocument document(kStart + kFrames + 500, stereo);
            document.SetValues(MusicLike(static_cast<int>(kStart + kFrames + 500), channels, 12000, kRate));
            document.Select(kStart, kStart + kFrames, kChannelRight);
            auto effect = document.Create(c.cliName, c.positions);
            auto& preview = dynamic_cast<TPreviewSource&>(*effect);
            std::vector<int16_t> played;
            std::vector<int16_t> block;
            preview.BeginPreview();
            while (preview.NextPreviewBlock(block))
                played.insert(played.end(), block.begin(), block.end());
            ASSERT_TRUE(RunEffect(document.State(), std::move(effect)));
            const auto values = document.Values();
            ASSERT_EQ(played.size(), static_cast<size_t>(kFrames * channels));
            EXPECT_TRUE(std::equal(played.begin(), played.end(), values.begin() + kStart * channels));
        }
    }
}

// Apply over several of its chunks, with a lag (the equalizer reads ahead of what it
// writes) and without: the store and its decimated copy hold what the preview plays, and
// samples the store had cached before Apply are read anew.
TEST(ProcessorEffects, ApplyOverSeveralChunksWritesWhatThePreviewPlays) {
    constexpr int64_t kStart = 1000;
    constexpr int64_t kFrames = 2 * TEffectPreview::kApplyChunkFrames + 3 * kBlock;
    const struct {
        const char* cliName;
        std::vector<int> positions;
    } cases[] = {{"equalizer", {20, -20, 20, -20, 20, -20, 20, -20, 20, -20}}, {"volume", {50}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cliName);
        TEffectDocument document(kStart + kFrames + 300, true);
        document.SetValues(MusicLike(static_cast<int>(kStart + kFrames + 300), 2, 12000, kRate));
        document.Select(kStart, kStart + kFrames);
        auto effect = document.Create(c.cliName, c.positions);
        auto& preview = dynamic_cast<TPreviewSource&>(*effect);
        std::vector<int16_t> played, block;
        preview.BeginPreview();
        while (preview.NextPreviewBlock(block))
            played.insert(played.end(), block.begin(), block.end());
        const int64_t cachedFrame = kStart + TEffectPreview::kApplyChunkFrames + 17;
        const uint32_t cachedBefore = document.Store().ReadSample32(cachedFrame);
        const int64_t readsBefore = document.Store().FileReads();
        ASSERT_TRUE(RunEffect(document.State(), std::move(effect)));
        // The drawing's copy took the results from memory, with nothing read back.
        EXPECT_EQ(document.Store().FileReads(), readsBefore);
        EXPECT_TRUE(DecimatedCopyMatchesFile(document.Store()));
        const auto values = document.Values();
        ASSERT_EQ(played.size(), static_cast<size_t>(kFrames * 2));
        EXPECT_TRUE(std::equal(played.begin(), played.end(), values.begin() + kStart * 2));
        const uint32_t cachedAfter = document.Store().ReadSample32(cachedFrame);
        EXPECT_NE(cachedAfter, cachedBefore);
        EXPECT_EQ(cachedAfter, MakeFrame(values[static_cast<size_t>(cachedFrame * 2)],
                                         values[static_cast<size_t>(cachedFrame * 2 + 1)]));
    }
}

// Bands below half the rate hold their positions around their centre bins, the bins
// between two bands run linearly from one to the other, those above the last band take
// its value; a band at or above half the rate is left out.
TEST(ProcessorEffects, EqualizerBandsSpreadOverTheBins) {
    const std::vector<int> positions{10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    const auto bins = EqualizerBins(positions, 44100, 8192);
    ASSERT_EQ(bins.size(), 4096u);
    EXPECT_EQ(bins[0], 10);
    EXPECT_EQ(bins[84], 50);    // 450 Hz: centre bin 84, 76..91
    EXPECT_EQ(bins[2786], 100); // 15 kHz: centre bin 2786
    EXPECT_EQ(bins[4095], 100);
    EXPECT_TRUE(bins[120] > 50 && bins[120] < 60); // between 450 and 900 Hz (bins 91 and 150)
    const auto lower = EqualizerBins(positions, 22050, 8192);
    EXPECT_EQ(lower[4095], 90); // the 15 kHz band is out; 7.2 kHz's value runs to the top
    const auto none = EqualizerBins(positions, 40, 8192);
    EXPECT_EQ(none, std::vector<int8_t>(4096, 0));
}

// The processor alone on the range's blocks of all channels, then on silent blocks until
// target frames are out (none: only the range), cut to target.
template <class P>
std::vector<int16_t> LengthReference(P& processor, const std::vector<int16_t>& range, int channels,
                                     std::optional<int64_t> target) {
    std::vector<int16_t> out;
    const auto feed = [&](std::vector<int16_t> block) {
        std::vector<uint8_t> bytes(block.size() * 2);
        std::memcpy(bytes.data(), block.data(), bytes.size());
        const int32_t size = processor.Process(bytes, int32_t(bytes.size()), 16, uint8_t(channels), false);
        const auto* values = reinterpret_cast<const int16_t*>(bytes.data());
        out.insert(out.end(), values, values + size / 2);
    };
    const auto blockValues = static_cast<size_t>(kBlock * channels);
    for (size_t first = 0; first < range.size(); first += blockValues)
        feed({range.begin() + first, range.begin() + std::min(range.size(), first + blockValues)});
    if (!target)
        return out;
    while (out.size() < static_cast<size_t>(*target * channels))
        feed(std::vector<int16_t>(blockValues, 0));
    out.resize(static_cast<size_t>(*target * channels));
    return out;
}

// Tempo changes the range to round (old length × 1000 / Tempo) frames, its end included
// (a range shorter than the processor's threshold too), and gives what the processor
// gives on the same blocks followed by silence; both channels change whatever channel
// is chosen, since the length changes for both. Undo and redo swap the two exactly.
TEST(LengthEffects, TempoGivesTheWholeRangeAtItsNewLength) {
    struct Case {
        bool stereo;
        int64_t start;
        int64_t end;
        int tempo;
        uint8_t channel;
    };
    constexpr int64_t kFrames = 4 * kBlock;
    const Case cases[] = {
        {false, 100, 3 * kBlock + 77, 1500, kChannelBoth},
        {true, 0, 20000, 800, kChannelBoth},
        {false, 500, 1500, 1000, kChannelBoth},
        {true, 2000, 4000, 2000, kChannelRight},
        {false, 10, 10 + 3000, 500, kChannelBoth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.end - c.start) + " frames at tempo " + std::to_string(c.tempo));
        const int channels = c.stereo ? 2 : 1;
        TEffectDocument document(kFrames, c.stereo);
        document.SetValues(MusicLike(static_cast<int>(kFrames), channels, 12000, kRate));
        document.Select(c.start, c.end, c.channel);
        const auto before = document.Values();
        ASSERT_TRUE(document.Run("tempo", {c.tempo}));
        const auto after = document.Values();

        const int64_t newLength = std::llround(double(c.end - c.start) * 1000 / c.tempo);
        ASSERT_EQ(static_cast<int64_t>(after.size()), (kFrames - (c.end - c.start) + newLength) * channels);
        TDCTempo alone;
        alone.SetEnabled(true);
        alone.Init(kRate, 16, uint8_t(channels));
        alone.SetTempo(c.tempo);
        const std::vector<int16_t> range(before.begin() + c.start * channels,
                                         before.begin() + c.end * channels);
        std::vector<int16_t> expected(before.begin(), before.begin() + c.start * channels);
        const auto changed = LengthReference(alone, range, channels, newLength);
        expected.insert(expected.end(), changed.begin(), changed.end());
        expected.insert(expected.end(), before.begin() + c.end * channels, before.end());
        EXPECT_EQ(after, expected);
        EXPECT_EQ(document.State().SampleCount(), kFrames - (c.end - c.start) + newLength);

        ASSERT_TRUE(document.State().Undo());
        EXPECT_EQ(document.Values(), before);
        EXPECT_EQ(document.State().SampleCount(), kFrames);
        ASSERT_TRUE(document.State().Redo());
        EXPECT_EQ(document.Values(), after);
        ASSERT_TRUE(document.State().Undo());
        EXPECT_EQ(document.Values(), before);
    }
}

// After the first run, as after a redo, the selection spans the result and the cursor
// stands at its end; undo gives the old selection back.
TEST(LengthEffects, TheSelectionSpansTheResultAfterApplyAndRedo) {
    TEffectDocument document(4 * kBlock, false);
    document.Select(1000, 9000);
    ASSERT_TRUE(document.Run("tempo", {2000}));
    const auto check = [&](int64_t end) {
        EXPECT_EQ(document.State().Selection().Start, 1000);
        EXPECT_EQ(document.State().Selection().End, end);
        EXPECT_EQ(document.State().Cursor(), end);
    };
    check(5000);
    ASSERT_TRUE(document.State().Undo());
    EXPECT_EQ(document.State().Selection().End, 9000);
    ASSERT_TRUE(document.State().Redo());
    check(5000);
}

TEST(LengthEffects, PitchShiftGivesWhatItsProcessorGivesOnTheSameBlocks) {
    constexpr int64_t kFrames = 3 * kBlock;
    for (const int pitch : {700, 1500}) {
        SCOPED_TRACE(pitch);
        TEffectDocument document(kFrames, true);
        document.SetValues(MusicLike(static_cast<int>(kFrames), 2, 12000, kRate));
        document.Select(300, 2 * kBlock + 900);
        const auto before = document.Values();
        ASSERT_TRUE(document.Run("pitchshift", {pitch}));
        TDCPitchShift alone;
        alone.SetEnabled(true);
        alone.SetPitch(static_cast<uint32_t>(pitch));
        std::vector<int16_t> expected(before.begin(), before.begin() + 600);
        const auto changed = LengthReference(
            alone, {before.begin() + 600, before.begin() + (2 * kBlock + 900) * 2}, 2, std::nullopt);
        expected.insert(expected.end(), changed.begin(), changed.end());
        expected.insert(expected.end(), before.begin() + (2 * kBlock + 900) * 2, before.end());
        EXPECT_EQ(document.Values(), expected);
        ASSERT_TRUE(document.State().Undo());
        EXPECT_EQ(document.Values(), before);
    }
}

// The preview of a length-changing effect plays the processor's output block by block:
// at tempo 2 the range of three blocks fills one and a half, so one whole block plays
// after the first.
TEST(LengthEffects, TempoPreviewPlaysTheOutputAsItComes) {
    TEffectDocument document(3 * kBlock, false);
    document.SetValues(MusicLike(static_cast<int>(3 * kBlock), 1, 12000, kRate));
    auto effect = document.Create("tempo", {2000});
    auto& preview = dynamic_cast<TPreviewSource&>(*effect);
    std::vector<int16_t> block;
    for (int round = 0; round < 2; ++round) {
        preview.BeginPreview();
        int blocks = 0;
        while (preview.NextPreviewBlock(block)) {
            ASSERT_EQ(block.size(), static_cast<size_t>(kBlock));
            ++blocks;
        }
        EXPECT_EQ(blocks, 1);
    }
}

// A 1000 Hz document (the lowest rate a new document may have): every processor effect
// runs, tempo keeps its length rule, and undo gives back every byte.
TEST(ProcessorEffects, EveryEffectRunsOnA1000HzDocument) {
    for (const TEffectKind& kind : EffectKinds()) {
        if (!IsProcessorKind(kind))
            continue;
        SCOPED_TRACE(kind.CliName);
        TEffectDocument document(3 * kBlock, true);
        auto data = document.State().GetData();
        data.SampleRate = 1000;
        document.State().AttachData(data);
        document.SetValues(MusicLike(static_cast<int>(3 * kBlock), 2, 12000, 1000));
        const auto before = document.Values();
        ASSERT_TRUE(document.Run(kind.CliName, DefaultPositions(kind)));
        if (std::string(kind.CliName) == "tempo") {
            EXPECT_EQ(document.State().SampleCount(), 3 * kBlock);
        }
        ASSERT_TRUE(document.State().Undo());
        EXPECT_EQ(document.Values(), before);
    }
}

TEST(ProcessorEffects, FiltersRefuseADocumentWithoutASampleRate) {
    TEffectDocument document(100, false);
    auto data = document.State().GetData();
    data.SampleRate = 1;
    document.State().AttachData(data);
    for (const char* name : {"highpass", "lowpass", "notch", "bandpass", "bandstop"})
        EXPECT_EQ(FindEffectKind(name)->Refusal(document.State()), "Sampling rate has not been set") << name;
    data.SampleRate = 1000;
    document.State().AttachData(data);
    EXPECT_EQ(FindEffectKind("lowpass")->Refusal(document.State()), "");
}

} // namespace
} // namespace tq::test
