#include "engine/effects/ProcessorEffectKinds.h"

#include "engine/effects/BandPass.h"
#include "engine/effects/BandStop.h"
#include "engine/effects/CutoffEffect.h"
#include "engine/effects/HighPass.h"
#include "engine/effects/LowPass.h"
#include "engine/effects/Notch.h"

namespace tq {

namespace {

// The filter dialogs range over 0 .. rate div 2 of the document; the list holds the
// widest range any document rate allows.
constexpr int kHighestCutoff = 192000;

template <class TEffect> auto WithDsp() {
    return [](const TDocumentState& document, Tdsp& dsp) -> std::unique_ptr<TRangeEffect> {
        return std::make_unique<TEffect>(document, dsp);
    };
}

TEffectParameter Cutoff(const char* key, const char* caption, int stored, int reset) {
    return {key, caption, 0, kHighestCutoff, stored, reset, 1};
}

TEffectKind FilterKind(TEffectKind kind) {
    kind.Refusal = FilterRefusal;
    return kind;
}

void AddFilters(std::vector<TEffectKind>& kinds) {
    const char* cutoff = "Cut-off frequency: <pos> Hz";
    kinds.push_back(FilterKind({"High-pass...", "THighPass", "High-pass filter - ", "High-pass", 1060, "highpass",
                                {Cutoff("Cutoff", cutoff, 0, 0)}, WithDsp<THighPass>()}));
    kinds.push_back(FilterKind({"Low-pass...", "TLowPass", "Low-pass filter - ", "Low-pass", 1061, "lowpass",
                                {Cutoff("Cutoff", cutoff, 4000, kHighestCutoff)}, WithDsp<TLowPass>()}));
    kinds.push_back(FilterKind({"Notch...", "TNotch", "Notch filter - ", "Notch", 1062, "notch",
                                {Cutoff("Cutoff", cutoff, 4000, 1000)}, WithDsp<TNotch>()}));
    const std::vector<TEffectParameter> band{Cutoff("tbarLow", "Lower cut-off: <pos> Hz", 4000, 1000),
                                             Cutoff("tbarHigh", "Upper cut-off: <pos> Hz", 5000, 2000)};
    kinds.push_back(FilterKind({"Band-pass...", "TBandPass", "Band-pass filter - ", "BandPass", 1063, "bandpass",
                                band, WithDsp<TBandPass>()}));
    kinds.push_back(FilterKind({"Band-stop...", "TBandStop", "Band-stop filter - ", "BandStop", 1064, "bandstop",
                                band, WithDsp<TBandStop>()}));
}

} // namespace

void AddProcessorEffectKinds(std::vector<TEffectKind>& kinds) { AddFilters(kinds); }

} // namespace tq
