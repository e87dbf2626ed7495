/*
 * Constructs the one shared processor set. It first gives each processor the starting parameters
 * that hold until a dialog changes them, then sets channel handling, then enables the processors.
 * Most get an 8192-frame sample size with message processing off, and the echo gets 4096.
 */
#include "engine/effects/Dsp.h"

namespace tq {

namespace {

constexpr int32_t kProcessorBlockFrames = 8192;
constexpr int32_t kEchoBlockFrames = 4096;

void Prepare(TDCProcessor& processor, int32_t sampleSize) {
    processor.SetEnabled(true);
    processor.SetProcessMessages(false);
    processor.SetSampleSize(sampleSize);
}

} // namespace

Tdsp::Tdsp() {
    Compressor.SetAttackTime(0.05f);
    Compressor.SetDecayTime(0.5f);
    Compressor.SetThresholdDB(-12.0f);
    Compressor.SetRatio(2.0f);
    Sound3D.SetVolume(1000);
    Tempo.SetTempo(1000);
    TrueBass.SetFrequency(200);
    PitchShift.SetPitch(1000);
    PitchScale.SetFFTSize(TDCFFTSize::fts2048);
    DynamicAmplify.SetAttackTime(1000);
    DynamicAmplify.SetReleaseTime(3000);
    DynamicAmplify.SetMaxAmplification(10000);
    Echo.SetNumDelays(1);
    Echo.SetDelay(0);
    Echo.SetDelayAmp(0);
    Echo.SetHighpass(false);
    Echo.SetKillMain(false);
    Equalizer.SetFFTSize(TDCFFTSize::fts8192);
    // These ten processors are set with SetSeperate(false), and the others keep their own setting.
    for (TDCChannelProcessor* processor :
         std::initializer_list<TDCChannelProcessor*>{&Highpass, &Lowpass, &Notch, &Bandpass, &TrueBass,
                                                     &Flanger, &Phaser, &PitchScale, &Echo, &Equalizer})
        processor->SetSeperate(false);
    for (TDCProcessor* processor : std::initializer_list<TDCProcessor*>{
             &Compressor, &Highpass, &Lowpass, &Notch, &Bandpass, &Sound3D, &Tempo, &TrueBass, &Flanger,
             &Phaser, &PitchShift, &PitchScale, &DynamicAmplify, &Equalizer})
        Prepare(*processor, kProcessorBlockFrames);
    // The echo is prepared on its own with 4096 frames instead of 8192.
    Prepare(Echo, kEchoBlockFrames);
    // The three media-object processors are only enabled, with no sample size or message setting
    // applied to them.
    for (TDCProcessor* processor : std::initializer_list<TDCProcessor*>{&Chorus, &Gargle, &WavesReverb})
        processor->SetEnabled(true);
}

} // namespace tq
