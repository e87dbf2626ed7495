#include "EffectFixture.h"

#include "engine/effects/EffectPreview.h"
#include "tests/engine/dsp/DspTestSignals.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tq::test {
namespace {

constexpr int64_t kBlock = TEffectPreview::kEffectBlockFrames;
constexpr int32_t kRate = 44100;

// What a fresh set of processors does to one block of the processed channels, prepared
// as the effect prepares its own: the reference the effects are held against.
using TReference = std::function<void(Tdsp& dsp, std::vector<int16_t>& block, int channels, bool first)>;

uint8_t* BytesOf(std::vector<int16_t>& block) { return reinterpret_cast<uint8_t*>(block.data()); }
int32_t SizeOf(const std::vector<int16_t>& block) { return static_cast<int32_t>(block.size() * 2); }

struct TReferenceCase {
    const char* cliName;
    std::vector<int> positions;
    TReference reference;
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

std::vector<TReferenceCase> ReferenceCases() {
    return {
        {"highpass", {11025}, RateProcessor<TDCHighpass>(&Tdsp::Highpass, [](auto& p) { p.SetCutoff(0, 5000); })},
        {"lowpass", {11025}, RateProcessor<TDCLowpass>(&Tdsp::Lowpass, [](auto& p) { p.SetCutoff(0, 5000); })},
        {"notch", {441}, RateProcessor<TDCNotch>(&Tdsp::Notch, [](auto& p) { p.SetCutoff(0, 200); })},
        {"bandpass", {300, 3000}, RateProcessor<TDCBandpass>(&Tdsp::Bandpass, [](auto& p) {
             p.SetCutoffLow(0, 300);
             p.SetCutoffHigh(0, 3000);
         })},
        {"bandpass", {3000, 300}, RateProcessor<TDCBandpass>(&Tdsp::Bandpass, [](auto& p) {
             p.SetCutoffLow(0, 300);
             p.SetCutoffHigh(0, 300);
         })},
        {"bandstop", {441, 4410},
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
// through the reference, put back into a copy of the document's values.
std::vector<int16_t> Expected(const std::vector<int16_t>& values, int documentChannels, int64_t start, int64_t end,
                              uint8_t channel, const TReference& reference) {
    const bool single = documentChannels == 2 && channel != kChannelBoth;
    const int channels = single ? 1 : documentChannels;
    const int offset = channel == kChannelRight ? 1 : 0;
    std::vector<int16_t> result = values;
    Tdsp dsp;
    for (int64_t first = start; first < end; first += kBlock) {
        const int64_t frames = std::min(kBlock, end - first);
        std::vector<int16_t> block(static_cast<size_t>(frames * channels));
        const auto at = [&](int64_t frame, int c) -> int16_t& {
            return result[static_cast<size_t>((first + frame) * documentChannels + (single ? offset : c))];
        };
        for (int64_t f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c)
                block[static_cast<size_t>(f * channels + c)] = at(f, c);
        reference(dsp, block, channels, first == start);
        for (int64_t f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c)
                at(f, c) = block[static_cast<size_t>(f * channels + c)];
    }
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
            const auto expected = Expected(before, layout.stereo ? 2 : 1, start, end, layout.channel, c.reference);
            ASSERT_NE(expected, before);
            EXPECT_EQ(document.Values(), expected);
        }
    }
}

bool IsProcessorKind(const TEffectKind& kind) {
    for (const TReferenceCase& c : ReferenceCases())
        if (std::string(kind.CliName) == c.cliName)
            return true;
    return false;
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
            auto& preview = dynamic_cast<TEffectPreview&>(*effect);
            std::vector<int16_t> block;
            preview.BeginPreview();
            ASSERT_TRUE(preview.NextPreviewBlock(block));
            ASSERT_TRUE(preview.NextPreviewBlock(block));
            ASSERT_TRUE(RunEffect(previewed.State(), std::move(effect)));
            EXPECT_EQ(previewed.Values(), plain.Values());
        }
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
