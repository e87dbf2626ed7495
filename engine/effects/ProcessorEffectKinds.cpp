/*
 * Builds the menu list of processor-driven effect kinds. Each kind bundles its menu caption, the
 * string its effect's ClassName() returns (as for TLowPass or TPhaser), further captions and
 * names, a number, its parameters and a factory over the shared Tdsp. Parameters are laid out as
 * {key, caption, minimum, maximum, stored, reset, divisor}, and their order is the index each
 * effect's SetPositions reads. Cutoff, Plain and FilterKind keep the entries short.
 */
#include "engine/effects/ProcessorEffectKinds.h"

#include "engine/effects/BandPass.h"
#include "engine/effects/BandStop.h"
#include "engine/effects/Chorus.h"
#include "engine/effects/Compressor.h"
#include "engine/effects/CutoffEffect.h"
#include "engine/effects/DynamicAmplify.h"
#include "engine/effects/Echo.h"
#include "engine/effects/Equalizer.h"
#include "engine/effects/Flanger.h"
#include "engine/effects/Freeverb.h"
#include "engine/effects/Gargle.h"
#include "engine/effects/HighPass.h"
#include "engine/effects/LowPass.h"
#include "engine/effects/Notch.h"
#include "engine/effects/Phaser.h"
#include "engine/effects/PitchScale.h"
#include "engine/effects/PitchShift.h"
#include "engine/effects/Sound3D.h"
#include "engine/effects/Tempo.h"
#include "engine/effects/TrueBass.h"
#include "engine/effects/WavesReverb.h"

namespace tq {

namespace {

// The filter dialogs range over 0 .. rate div 2 of the document (ParametersFor); the
// list holds the widest range any document rate allows.
constexpr int kHighestCutoff = 192000;

// Makes a captureless factory that builds TEffect from the document and the shared processor and
// returns it as a TRangeEffect. Every kind's factory therefore has the same signature whatever the
// effect class.
template <class TEffect> auto WithDsp() {
    return [](const TDocumentState& document, Tdsp& dsp) -> std::unique_ptr<TRangeEffect> {
        return std::make_unique<TEffect>(document, dsp);
    };
}

// A cut-off slider from 0 to kHighestCutoff with divisor 1, narrowed per document by UpToHalfRate;
// a 44100-Hz document would top out at 22050. The stored and reset values are given separately.
TEffectParameter Cutoff(const char* key, const char* caption, int stored, int reset) {
    return {key, caption, 0, kHighestCutoff, stored, reset, 1, TRateRule::UpToHalfRate};
}

// Takes the kind by value, sets FilterRefusal as its refusal and returns the copy; only the five
// filter kinds go through it.
TEffectKind FilterKind(TEffectKind kind) {
    kind.Refusal = FilterRefusal;
    return kind;
}

void AddFilters(std::vector<TEffectKind>& kinds) {
    const char* cutoff = "Cut-off frequency: <pos> Hz";
    kinds.push_back(FilterKind({"High-pass...",
                                "THighPass",
                                "High-pass filter - ",
                                "High-pass",
                                1060,
                                "highpass",
                                {Cutoff("Cutoff", cutoff, 0, 0)},
                                WithDsp<THighPass>()}));
    // Low-pass is stored at 4000 Hz but resets to kHighestCutoff, the top of the list's range,
    // while high-pass both stores and resets at 0.
    kinds.push_back(FilterKind({"Low-pass...",
                                "TLowPass",
                                "Low-pass filter - ",
                                "Low-pass",
                                1061,
                                "lowpass",
                                {Cutoff("Cutoff", cutoff, 4000, kHighestCutoff)},
                                WithDsp<TLowPass>()}));
    kinds.push_back(FilterKind({"Notch...",
                                "TNotch",
                                "Notch filter - ",
                                "Notch",
                                1062,
                                "notch",
                                {Cutoff("Cutoff", cutoff, 4000, 1000)},
                                WithDsp<TNotch>()}));
    // Band-pass and band-stop share these two sliders: lower stored at 4000 and reset to 1000,
    // upper stored at 5000 and reset to 2000. Each kind receives its own copy of the vector.
    const std::vector<TEffectParameter> band{Cutoff("tbarLow", "Lower cut-off: <pos> Hz", 4000, 1000),
                                             Cutoff("tbarHigh", "Upper cut-off: <pos> Hz", 5000, 2000)};
    kinds.push_back(FilterKind({"Band-pass...", "TBandPass", "Band-pass filter - ", "BandPass", 1063,
                                "bandpass", band, WithDsp<TBandPass>()}));
    kinds.push_back(FilterKind({"Band-stop...", "TBandStop", "Band-stop filter - ", "BandStop", 1064,
                                "bandstop", band, WithDsp<TBandStop>()}));
}

// Parameters whose reset value is their stored default.
TEffectParameter Plain(const char* key, const char* caption, int minimum, int maximum, int stored,
                       int divisor = 1) {
    // The stored value fills both the stored and reset slots. For example, Plain("tbDepth", ...,
    // 0, 255, 10, 255) stores and resets at 10, with divisor 255.
    return {key, caption, minimum, maximum, stored, stored, divisor};
}

void AddDelays(std::vector<TEffectKind>& kinds) {
    // Written out rather than through Plain because stored and reset differ: delay is stored at
    // 200 and reset to 2000 with divisor 10, and the factor is stored at 20 and reset to 2000 with
    // divisor 100.
    kinds.push_back({"Echo...",
                     "TEcho",
                     "Echo - ",
                     "Echo",
                     1034,
                     "echo",
                     {{"tbarDelay", "Delay time: <pos> ms", 0, 10000, 200, 2000, 10},
                      {"tbarFactor", "Echo factor: <pos>%", 0, 10000, 20, 2000, 100}},
                     WithDsp<TEcho>()});
    // Modulation is stored at 1000 but resets to 1, and the phase-invert switch is a 0..1 slider.
    kinds.push_back({"Flanger...",
                     "TFlanger",
                     "Flanger - ",
                     "Flanger",
                     1068,
                     "flanger",
                     {{"tbFreq", "Modulation: <pos>", 1, 10000, 1000, 1, 1},
                      {"tbDelay", "Delay: <pos> s", 1, 100, 10, 1, 1000},
                      {"chkPhaseInvert", "Phase Invert", 0, 1, 0, 0, 1}},
                     WithDsp<TFlanger>()});
    // Positions 0..5 here are read by TPhaser::SetPositions in this order: dry/wet, depth, stages,
    // feedback, start phase, frequency. The byte-sized ones top out at 255, so they fit uint8_t.
    // Frequency stores 100 with divisor 100, which SetPositions turns into 1.0.
    kinds.push_back({"Phaser...",
                     "TPhaser",
                     "Phaser - ",
                     "Phaser",
                     1069,
                     "phaser",
                     {Plain("tbDryWet", "Dry/Wet mix: <pos>%", 0, 255, 10, 255),
                      Plain("tbDepth", "Depth: <pos>%", 0, 255, 10, 255),
                      {"tbStages", "Stages: <pos>", 0, 255, 10, 0, 1},
                      Plain("tbFeedback", "Feedback: <pos>%", 0, 100, 10),
                      Plain("tbPhase", "Start phase: <pos>", -360, 360, 0),
                      Plain("tbFreq", "Frequency: <pos>", 1, 1000, 100, 100)},
                     WithDsp<TPhaser>()});
    // Chorus has seven positions; only the delay slider resets to something other than its stored
    // 10, namely 0.
    kinds.push_back({"Chorus...",
                     "TChorus",
                     "Chorus - ",
                     "Chorus",
                     1070,
                     "chorus",
                     {Plain("tbDryWet", "Dry/Wet mix: <pos>", 0, 1000, 10, 10),
                      Plain("tbDepth", "Depth: <pos>", 0, 1000, 10, 10),
                      {"tbDelay", "Delay: <pos>", 0, 200, 10, 0, 10},
                      Plain("tbFeedback", "Feedback: <pos>", -990, 990, 10, 10),
                      Plain("tbPhase", "Start phase: <pos>", 0, 4, 0),
                      Plain("tbFreq", "Frequency: <pos>", 0, 100, 10, 10),
                      Plain("waveForm", "Sine", 0, 1, 1)},
                     WithDsp<TChorus>()});
    // Gargle's frequency runs from 1 to 1000 Hz and is stored at 100, next to a 0..1 waveform
    // switch stored at 1.
    kinds.push_back(
        {"Gargle...",
         "TGargle",
         "Gargle - ",
         "Gargle",
         1071,
         "gargle",
         {Plain("tbFreq", "Frequency: <pos> Hz", 1, 1000, 100), Plain("waveForm", "Square", 0, 1, 1)},
         WithDsp<TGargle>()});
    // The media-object reverb: both gains run from -96 to 0 and are stored at -10, reverb time
    // goes up to 3000 ms, and the HF ratio runs 1..999 with divisor 1000.
    kinds.push_back({"Reverb...",
                     "TWavesReverb",
                     "Reverb - ",
                     "WavesReverb",
                     1072,
                     "reverb",
                     {Plain("tbInGain", "In Gain: <pos>", -96, 0, -10),
                      Plain("tbReverbMix", "Reverb Mix: <pos>", -96, 0, -10),
                      Plain("tbReverbTime", "Reverb Time: <pos> ms", 1, 3000, 1000),
                      Plain("tbHFRatio", "HF Ratio: <pos>", 1, 999, 500, 1000)},
                     WithDsp<TWavesReverb>()});
    // The reverb of the internal module, which the Reverb command runs where no
    // media-object reverb exists; here it always does, so only the CLI reaches it.
    kinds.push_back(
        {"Reverb...",
         "TFreeverb",
         "Reverb - ",
         "Reverb",
         1042,
         "freeverb",
         {Plain("Dry", "Dry: <pos>", 0, 100, 50), Plain("Wet", "Wet: <pos>", 0, 100, 20),
          Plain("Width", "Width: <pos>", 0, 100, 50), Plain("RoomSize", "Room size: <pos>", 0, 100, 50),
          Plain("Stretch", "Stretch: <pos>", 0, 20, 10), Plain("Damp", "Damp: <pos>", 0, 100, 30)},
         [](const TDocumentState& document, Tdsp&) -> std::unique_ptr<TRangeEffect> {
             // TFreeverb takes only the document, so the factory drops the shared processor to fit
             // the common signature.
             return std::make_unique<TFreeverb>(document);
         }});
}

void AddDynamics(std::vector<TEffectKind>& kinds) {
    // Both dynamics kinds carry 0 in the numeric field where the other kinds have a four-digit
    // number. Threshold runs from -2000 to 0 with divisor 100.
    kinds.push_back({"Dynamics...",
                     "TCompressor",
                     "DRC - ",
                     "Compressor",
                     0,
                     "compressor",
                     {Plain("AttackTime", "Attack time: <pos> sec", 1, 1000, 100, 1000),
                      Plain("DecayTime", "Decay time: <pos> sec", 10, 3000, 1000, 1000),
                      Plain("Threshold", "Threshold: <pos> db", -2000, 0, 0, 100),
                      Plain("Ratio", "Ratio: <pos>", 100, 1000, 200, 100),
                      Plain("Gain", "Gain: <pos> db", 0, 100, 20, 10)},
                     WithDsp<TCompressor>()});
    kinds.push_back({"Dynamic Amplification...",
                     "TDynamicAmplify",
                     "Dynamic Amplification - ",
                     "Dynamic Amplification",
                     0,
                     "dynamicamplify",
                     {Plain("tbMaxGain", "Max gain: <pos>x", 1000, 10000, 5000, 1000),
                      Plain("tbAttack", "Attack: <pos>db", 10, 10000, 3000, 1000),
                      Plain("tbRelease", "Release time: <pos>s", 10, 10000, 2000, 1000)},
                     WithDsp<TDynamicAmplify>()});
}

// The ten bands take the names of the dialog's track bars; the dialog keeps them
// together under "Bands".
std::vector<TEffectParameter> EqualizerBands() {
    // Static, so the key strings outlive the returned parameters. Each band is a Plain slider from
    // -100 to 100, stored and reset at 0 with divisor 5, under the bare caption <pos>.
    static const char* const keys[] = {"band1", "band2", "band3", "band4", "band5",
                                       "band6", "band7", "band8", "band9", "band10"};
    std::vector<TEffectParameter> bands;
    for (const char* key : keys)
        bands.push_back(Plain(key, "<pos>", -100, 100, 0, 5));
    return bands;
}

void AddSpectral(std::vector<TEffectKind>& kinds) {
    kinds.push_back({"Equalization...", "TEqualizer", "Equalizer - ", "Equalizer", 1037, "equalizer",
                     EqualizerBands(), WithDsp<TEqualizer>()});
    // Pitch runs 500..2000 with divisor 1000 and is stored at 1000; TPitchScale::SetPositions
    // passes position 0 to the scaler as it is.
    kinds.push_back({"Pitch Scale...",
                     "TPitchScale",
                     "Pitch scale - ",
                     "Pitch Scale",
                     1073,
                     "pitchscale",
                     {Plain("tbarVolume", "Pitch: <pos>x", 500, 2000, 1000, 1000)},
                     WithDsp<TPitchScale>()});
}

void AddLengthChanging(std::vector<TEffectKind>& kinds) {
    // Tempo and pitch shift both run 500..3000 and store 1000, which over divisor 1000 reads 1x.
    kinds.push_back({"Tempo...",
                     "TTempo",
                     "Tempo - ",
                     "Tempo",
                     1066,
                     "tempo",
                     {Plain("tbarTempo", "Tempo: <pos>x", 500, 3000, 1000, 1000)},
                     WithDsp<TTempo>()});
    kinds.push_back({"Pitch Shift...",
                     "TPitchShift",
                     "Pitch shift - ",
                     "Pitch Shift",
                     1074,
                     "pitchshift",
                     {Plain("tbarPitchShift", "Pitch: <pos>x", 500, 3000, 1000, 1000)},
                     WithDsp<TPitchShift>()});
}

void AddImage(std::vector<TEffectKind>& kinds) {
    // Sound 3D and True Bass store 1000 but reset to 0, with divisors 100 and 50 respectively.
    kinds.push_back({"Sound 3D...",
                     "TSound3D",
                     "Sound 3D - ",
                     "Sound3D",
                     1065,
                     "sound3d",
                     {{"tbarVolume", "Volume: <pos>%", 0, 10000, 1000, 0, 100}},
                     WithDsp<TSound3D>()});
    kinds.push_back({"True Bass...",
                     "TTrueBass",
                     "True Bass - ",
                     "TrueBass",
                     1067,
                     "truebass",
                     {{"tbarVolume", "Volume: <pos>%", 0, 5000, 1000, 0, 50}},
                     WithDsp<TTrueBass>()});
}

} // namespace

// The call order is the menu order: delays, dynamics, spectral, length-changing, image, then
// filters. Kinds are appended after whatever the vector already holds.
void AddProcessorEffectKinds(std::vector<TEffectKind>& kinds) {
    AddDelays(kinds);
    AddDynamics(kinds);
    AddSpectral(kinds);
    AddLengthChanging(kinds);
    AddImage(kinds);
    AddFilters(kinds);
}

} // namespace tq
