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

namespace tq {

// The signal processors the effects share, one set for the application. The dialogs set
// their parameters; they keep them until another dialog changes them. All are enabled
// and never pump messages themselves.
class Tdsp {
public:
    Tdsp();
    Tdsp(const Tdsp&) = delete;
    Tdsp& operator=(const Tdsp&) = delete;

    // Our own media-object effects always exist, so the DMO reverb, chorus and gargle
    // are always offered.
    bool DmoAvailable() const { return true; }

    TDCCompressor Compressor;
    TDCHighpass Highpass;
    TDCLowpass Lowpass;
    TDCNotch Notch;
    TDCBandpass Bandpass;
    TDCSound3D Sound3D;
    TDCTempo Tempo;
    TDCTrueBass TrueBass;
    TDCFlanger Flanger;
    TDCPhaser Phaser;
    TDCPitchShift PitchShift;
    TDCPitchScale PitchScale;
    TDCDynamicAmplify DynamicAmplify;
    TDCEchoDelay Echo;
    TDCEqualizer Equalizer;
    TDCDMOChorus Chorus;
    TDCDMOGargle Gargle;
    TDCDMOWavesReverb WavesReverb;
};

} // namespace tq
