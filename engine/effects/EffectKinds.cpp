/*
 * Holds the single table of effect kinds and the helpers that turn a kind into an applied effect.
 * MakeKinds lists the fixed kinds with their parameter ranges and factories, then appends the
 * processor-backed kinds, and EffectKinds builds that table once. Callers look up a kind, fit its
 * parameters to a document's rate with ParametersFor, build a checked effect with CreateEffect,
 * and hand it to RunEffect. RunEffect records the effect in the history and updates the document
 * after a resample or resize.
 */
#include "engine/effects/EffectKinds.h"

#include "engine/effects/ClickRemoval.h"
#include "engine/effects/DCoffset.h"
#include "engine/effects/Fade.h"
#include "engine/effects/HighPassFIR.h"
#include "engine/effects/Invert.h"
#include "engine/effects/LowPassFIR.h"
#include "engine/effects/Normalizer.h"
#include "engine/effects/ProcessorEffectKinds.h"
#include "engine/effects/Resample.h"
#include "engine/effects/Reverse.h"
#include "engine/effects/SwapChannels.h"
#include "engine/effects/Volume.h"

#include <algorithm>
#include <stdexcept>

namespace tq {

namespace {

// Builds a factory for kinds whose effect takes only the document and ignores the shared
// processors.
template <class TEffect> auto Maker() {
    return [](const TDocumentState& document, Tdsp&) -> std::unique_ptr<TRangeEffect> {
        return std::make_unique<TEffect>(document);
    };
}

// Captures the fade direction, so Fade In and Fade Out share the TFade class.
auto FadeMaker(TFade::TKind fade) {
    return [fade](const TDocumentState& document, Tdsp&) -> std::unique_ptr<TRangeEffect> {
        return std::make_unique<TFade>(document, fade);
    };
}

std::vector<TEffectKind> MakeKinds() {
    std::vector<TEffectKind> kinds;
    // The parameter fields run Key, Caption, Minimum, Maximum, Default, Reset and Divisor, so
    // volume ranges from 5 to 400 with 100 as both default and reset.
    kinds.push_back({"Volume...", "TVolume", "Volume - ", "Volume", 1044, "volume",
                     {{"Vol", "Volume (percentage): <pos>", 5, 400, 100, 100, 1}}, Maker<TVolume>()});
    kinds.push_back({"Normalize...", "TNormalizer", "Normalizer - ", "Normalize", 1040, "normalize",
                     {{"tbarNormalize", "Percentage: <pos>%", 1, 100, 90, 90, 1}}, Maker<TNormalizer>()});
    kinds.push_back({"Invert", "TInvert", "", "", 0, "invert", {}, Maker<TInvert>()});
    kinds.push_back({"Reverse", "TReverse", "", "", 0, "reverse", {}, Maker<TReverse>()});
    // These three parameters line up with TDCoffset::SetPositions, which reads them by index 0, 1
    // and 2.
    kinds.push_back({"DC Offset...", "TDCoffset", "DC Offset - ", "DCoffset", 1031, "dcoffset",
                     {{"AutoDC", "Automatically adjust DC Offset", 0, 1, 1, 1, 1},
                      {"useLeading", "Use first 3 seconds of singal", 0, 1, 1, 1, 1},
                      {"offsetVal", "Adjust DC Offset by (-32768 to 32767)", -32768, 32767, 0, 0, 1}},
                     Maker<TDCoffset>()});
    kinds.push_back({"Fade In", "TFade", "", "", 0, "fadein", {}, FadeMaker(TFade::FadeIn)});
    kinds.push_back({"Fade Out", "TFade", "", "", 0, "fadeout", {}, FadeMaker(TFade::FadeOut)});
    // This is the only kind here given a Refusal, and the others get the default that returns an
    // empty string.
    kinds.push_back({"Swap Channels", "TSwapChannels", "", "", 0, "swap", {}, Maker<TSwapChannels>(),
                     SwapChannelsRefusal});
    kinds.push_back({"Click Removal...", "TClickRemoval", "Click Removal - ", "ClickRemoval", 1032, "clickremoval",
                     {{"iWidth", "Spike width: <pos>", 10, 1000, 300, 300, 1},
                      {"iThreshold", "Threshold: <pos>", 1000, 32000, 18000, 18000, 1},
                      {"iFilter", "Low-pass oder: <pos>", 100, 600, 300, 300, 1},
                      {"rgMethod", "  Method  ", 0, 3, 0, 0, 1}},
                     Maker<TClickRemoval>()});
    // The Resampling dialog keeps its own caption and starts at the document's rate.
    kinds.push_back({"Resample...", "TResample", "", "Resampling", 1041, "resample",
                     {{"Rate", "", 8000, 96000, 44100, 44100, 1, TRateRule::DefaultIsRate}}, Maker<TResample>()});
    kinds.push_back({"Moving average...", "TLowPassFIR", "Moving average - ", "Low-pass FIR", 1058, "lowpassfir",
                     {{"Order", "Filter order: <pos>", 2, TLowPassFIR::kMaxFilterOrder, 20, 20, 1}}, Maker<TLowPassFIR>()});
    kinds.push_back({"High-pass FIR...", "THighPassFIR", "High-pass FIR - ", "High-pass FIR", 1059, "highpassfir",
                     {{"Order", "Filter order: <pos>", 2, THighPassFIR::kMaxFilterOrder, 2, 2, 1}}, Maker<THighPassFIR>()});
    // The processor-backed kinds are appended after the fixed ones, so they come last in menu
    // order.
    AddProcessorEffectKinds(kinds);
    return kinds;
}

} // namespace

const std::vector<TEffectKind>& EffectKinds() {
    // The function-local static builds the table once, on first use, and returns the same vector
    // afterwards.
    static const std::vector<TEffectKind> kinds = MakeKinds();
    return kinds;
}

// A linear search that returns the first kind whose CliName matches exactly.
const TEffectKind* FindEffectKind(std::string_view cliName) {
    for (const auto& kind : EffectKinds())
        if (cliName == kind.CliName)
            return &kind;
    return nullptr;
}

std::vector<TEffectParameter> ParametersFor(const TEffectKind& kind, int32_t sampleRate) {
    // Works on a copy, so the shared table stays rate-independent.
    std::vector<TEffectParameter> parameters = kind.Parameters;
    for (auto& parameter : parameters) {
        if (parameter.RateRule == TRateRule::UpToHalfRate) {
            // If half the rate falls below Minimum, Maximum becomes Minimum. For example, a
            // 20..20000 range at 8000 Hz gets a Maximum of 4000.
            parameter.Maximum = std::clamp(sampleRate / 2, parameter.Minimum, parameter.Maximum);
            parameter.Default = std::min(parameter.Default, parameter.Maximum);
            parameter.Reset = std::min(parameter.Reset, parameter.Maximum);
        } else if (parameter.RateRule == TRateRule::DefaultIsRate) {
            // A 22050 Hz document starts the new rate at 22050, while a 4000 Hz document is
            // clamped up to 8000.
            parameter.Default = std::clamp(sampleRate, parameter.Minimum, parameter.Maximum);
        }
    }
    return parameters;
}

std::vector<int> DefaultPositions(const TEffectKind& kind) {
    std::vector<int> positions;
    for (const auto& parameter : kind.Parameters)
        positions.push_back(parameter.Default);
    return positions;
}

std::unique_ptr<TRangeEffect> CreateEffect(const TEffectKind& kind, const TDocumentState& document, Tdsp& dsp,
                                           const std::vector<int>& positions) {
    // Checking the count first means SetPositions' positions.at calls stay in range.
    if (positions.size() != kind.Parameters.size())
        throw std::invalid_argument(std::string(kind.CliName) + " takes " + std::to_string(kind.Parameters.size()) +
                                    " parameters, not " + std::to_string(positions.size()));
    for (size_t i = 0; i < positions.size(); ++i) {
        const TEffectParameter& parameter = kind.Parameters[i];
        if (positions[i] < parameter.Minimum || positions[i] > parameter.Maximum)
            throw std::invalid_argument(std::string(parameter.Key) + "=" + std::to_string(positions[i]) +
                                        " is outside " + std::to_string(parameter.Minimum) + ".." +
                                        std::to_string(parameter.Maximum));
    }
    auto effect = kind.Create(document, dsp);
    // Positions are set only after every one has passed the range check.
    effect->SetPositions(positions);
    return effect;
}

bool RunEffect(TDocumentState& document, std::unique_ptr<TRangeEffect> effect) {
    // The callback holds the document by reference, so the document must outlive the recorded
    // step.
    effect->OnDone = [&document] { document.AfterMute(); };
    // Keeps a reference to the effect before ownership moves into the history.
    const TRangeEffect& step = *effect;
    // Read before recording, because applying the effect may change SampleCount.
    const bool viewAtEnd = document.ViewEnd() == document.SampleCount();
    if (!document.RecordStep(std::move(effect)))
        return false;
    // Resampling and resizing are followed up only after the step has succeeded.
    if (step.Rule() == TRestoreRule::Resample)
        document.AfterResample(step);
    if (step.Rule() == TRestoreRule::Resize)
        document.AfterResize(step, viewAtEnd);
    return true;
}

} // namespace tq
