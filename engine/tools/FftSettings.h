#pragma once

#include "engine/shell/IniFile.h"
#include "engine/shell/WindowGeometry.h"

namespace tq {

enum class TSpectrumAxis { Linear, Logarithmic };
enum class TSpectrumStyle { Lines, FilledGraph, Bars };

// The analyser window's settings, section "FFT". List positions out of range fall back to
// the defaults; "Docked" is true when missing, and the stored placement is used only
// when the window floats.
struct TFftSettings {
    int NumSamples = 4; // position in kSpectrumLengths
    TSpectrumAxis BotAxis = TSpectrumAxis::Linear;
    bool AutoRefresh = true;
    TSpectrumStyle GraphStyle = TSpectrumStyle::FilledGraph;
    bool ShowNotes = true;
    bool Docked = true;
    TRect Placement{0, 0, 0, 200}; // Height 200 is also the docked panel's default height
    int Orientation = 0;
};

TFftSettings ReadFftSettings(const TIniFile& ini);
// Every key at once: the file is saved once.
void WriteFftSettings(TIniFile& ini, const TFftSettings& settings);

} // namespace tq
