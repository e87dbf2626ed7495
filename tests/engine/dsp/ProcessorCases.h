/*
 * Builds a table of named cases, one per audio processor, each with a factory that makes a TRun
 * for that processor enabled or disabled. InPlace and Resizing create the processor on the heap
 * and run the case's configure lambda on it before SetEnabled. They then wrap it in a TRun whose
 * process and ClearState closures share it through a shared_ptr, so its state carries from call to
 * call until ClearState. InPlace chooses at compile time whichever Process signature the type
 * offers, writing over the bytes. Resizing serves processors that return a new byte count.
 */
#pragma once

#include "engine/dsp/Bandpass.h"
#include "engine/dsp/Compressor.h"
#include "engine/dsp/DMOChorus.h"
#include "engine/dsp/DMOGargle.h"
#include "engine/dsp/DMOWavesReverb.h"
#include "engine/dsp/DynamicAmplify.h"
#include "engine/dsp/EchoDelay.h"
#include "engine/dsp/Equalizer.h"
#include "engine/dsp/Flanger.h"
#include "engine/dsp/Highpass.h"
#include "engine/dsp/Lowpass.h"
#include "engine/dsp/Notch.h"
#include "engine/dsp/Phaser.h"
#include "engine/dsp/PitchScale.h"
#include "engine/dsp/PitchShift.h"
#include "engine/dsp/Sound3D.h"
#include "engine/dsp/Tempo.h"
#include "engine/dsp/TrueBass.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tq::test {

// Processes 16-bit stereo 44100 Hz bytes and returns what comes out; ClearState reaches
// the processor between runs.
struct TRun {
    // Takes the bytes by value and returns the processed vector, so the caller's buffer is never
    // written.
    std::function<std::vector<uint8_t>(std::vector<uint8_t>)> process;
    std::function<void()> ClearState;
    std::vector<uint8_t> operator()(std::vector<uint8_t> bytes) const { return process(std::move(bytes)); }
};

struct TProcessorCase {
    std::string name;
    // Set false only for PitchShift and Sound3D in the table below.
    bool keepsState;
    // The output depends only on the stream, not on where it is cut (otherwise only cuts
    // at block boundaries give the same bytes).
    bool anyCut;
    // Each call builds a new processor, so runs from separate make calls share nothing.
    std::function<TRun(bool enabled)> make;
};

// Both closures of the returned TRun hold the same processor, so copies of the TRun act on one
// instance and keep it alive.
template <class P, class Configure> TRun InPlace(bool enabled, int32_t rate, Configure configure) {
    auto p = std::make_shared<P>();
    configure(*p);
    p->SetEnabled(enabled);
    const auto process = [p, rate](std::vector<uint8_t> bytes) {
        // Each requires-expression is checked at compile time against P's Process overloads, and
        // only the first that compiles is instantiated. The order goes from the form taking rate,
        // bits, channels and float flag down to pointer and size alone.
        if constexpr (requires { p->Process(bytes.data(), 0, rate, uint8_t(16), uint8_t(2), false); })
            p->Process(bytes.data(), int32_t(bytes.size()), rate, 16, 2, false);
        else if constexpr (requires { p->Process(bytes.data(), 0, uint8_t(16), uint8_t(2), false); })
            p->Process(bytes.data(), int32_t(bytes.size()), 16, 2, false);
        else if constexpr (requires { p->Process(bytes.data(), 0, uint8_t(16), false); })
            p->Process(bytes.data(), int32_t(bytes.size()), 16, false);
        else
            p->Process(bytes.data(), int32_t(bytes.size()));
        // Written in place, so the output has exactly the input's length.
        return bytes;
    };
    return TRun{process, [p] { p->ClearState(); }};
}

// Process gets the vector itself and returns how many bytes it produced, and the vector is then
// trimmed or extended to that count. No rate is passed, so a processor that needs one must get it
// in configure, as Tempo does through Init.
template <class P, class Configure> TRun Resizing(bool enabled, Configure configure) {
    auto p = std::make_shared<P>();
    configure(*p);
    p->SetEnabled(enabled);
    const auto process = [p](std::vector<uint8_t> bytes) {
        const int32_t size = p->Process(bytes, int32_t(bytes.size()), 16, 2, false);
        bytes.resize(size_t(size));
        return bytes;
    };
    return TRun{process, [p] { p->ClearState(); }};
}

inline std::vector<TProcessorCase> AllProcessorCases() {
    // Every case runs at 44100 Hz, the rate TRun's format states.
    constexpr int32_t kRate = 44100;
    return {
        {"Lowpass", true, true, [](bool on) { return InPlace<TDCLowpass>(on, kRate, [](auto& p) { p.SetCutoff(0, 500); }); }},
        {"Highpass", true, true, [](bool on) { return InPlace<TDCHighpass>(on, kRate, [](auto& p) { p.SetCutoff(0, 500); }); }},
        {"Notch", true, true, [](bool on) { return InPlace<TDCNotch>(on, kRate, [](auto& p) { p.SetCutoff(0, 300); }); }},
        {"Bandpass", true, true, [](bool on) {
             return InPlace<TDCBandpass>(on, kRate, [](auto& p) {
                 p.SetCutoffLow(0, 300);
                 p.SetCutoffHigh(0, 3000);
             });
         }},
        {"EchoDelay", true, true, [](bool on) {
             return InPlace<TDCEchoDelay>(on, kRate, [](auto& p) {
                 // Init inside configure, so the format is known before SetEnabled and the first
                 // Process.
                 p.Init(kRate, 16, true, 2);
                 p.SetDelay(1000);
                 p.SetDelayAmp(5000);
                 p.SetNumDelays(3);
                 p.SetHighpass(true);
             });
         }},
        {"Flanger", true, true, [](bool on) {
             return InPlace<TDCFlanger>(on, kRate, [](auto& p) {
                 p.Init(2, kRate, 0.1f);
                 p.SetFrequency(0, 2.0f);
             });
         }},
        {"Phaser", true, true, [](bool on) { return InPlace<TDCPhaser>(on, kRate, [](auto&) {}); }},
        {"Compressor", true, true, [](bool on) {
             return InPlace<TDCCompressor>(on, kRate, [](auto& p) { p.SetThresholdDB(-20); });
         }},
        {"DynamicAmplify", true, false, [](bool on) {
             return InPlace<TDCDynamicAmplify>(on, kRate, [](auto& p) { p.SetReleaseTime(10); });
         }},
        {"Equalizer", true, false, [](bool on) {
             return InPlace<TDCEqualizer>(on, kRate, [](auto& p) {
                 // Equalizer, DynamicAmplify, PitchShift and Tempo are the rows with anyCut false:
                 // their bytes only match when cut at block boundaries.
                 p.SetFFTSize(TDCFFTSize::fts2048);
                 for (int bin = 0; bin < 40; ++bin)
                     p.SetBand(0, bin, -60);
             });
         }},
        {"PitchScale", true, true, [](bool on) {
             return InPlace<TDCPitchScale>(on, kRate, [](auto& p) {
                 p.SetFFTSize(TDCFFTSize::fts2048);
                 p.SetPitch(0, 1500);
             });
         }},
        {"PitchShift", false, false, [](bool on) { return Resizing<TDCPitchShift>(on, [](auto& p) { p.SetPitch(1500); }); }},
        {"Tempo", true, false, [](bool on) {
             return Resizing<TDCTempo>(on, [](auto& p) {
                 // Resizing passes no rate to Process, so the 44100 Hz rate reaches Tempo only
                 // through this Init.
                 p.Init(kRate, 16, 2);
                 p.SetTempo(800);
             });
         }},
        {"TrueBass", true, true, [](bool on) { return InPlace<TDCTrueBass>(on, kRate, [](auto& p) { p.SetVolume(0, 400); }); }},
        {"Sound3D", false, true, [](bool on) { return InPlace<TDCSound3D>(on, kRate, [](auto& p) { p.SetVolume(3000); }); }},
        {"DMOChorus", true, true, [](bool on) {
             // The DMO effects take their format from Init, here 16-bit integer stereo to match
             // the bytes TRun processes.
             return InPlace<TDCDMOChorus>(on, kRate, [](auto& p) { p.Init(kRate, 16, false, 2); });
         }},
        {"DMOGargle", true, true, [](bool on) {
             return InPlace<TDCDMOGargle>(on, kRate, [](auto& p) { p.Init(kRate, 16, false, 2); });
         }},
        {"DMOWavesReverb", true, true, [](bool on) {
             return InPlace<TDCDMOWavesReverb>(on, kRate, [](auto& p) { p.Init(kRate, 16, false, 2); });
         }},
    };
}

} // namespace tq::test
