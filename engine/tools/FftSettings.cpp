/*
 * Reads and writes the analyser window's settings in the "FFT" section. ReadFftSettings checks
 * each list position against the size of its list and falls back to the default; the other keys
 * are read as they are stored. WriteFftSettings writes the same keys back under the same names
 * inside one TIniFile batch.
 */
#include "engine/tools/FftSettings.h"

#include "engine/tools/Spectrum.h"

namespace tq {
namespace {

constexpr const char* kSection = "FFT";

// Example: GraphStyle 3 with a count of 3 gives the default 1, and so does any negative value.
int ReadIndex(const TIniFile& ini, const char* key, int def, int count) {
    const long long value = ini.ReadInteger(kSection, key, def);
    return value >= 0 && value < count ? static_cast<int>(value) : def;
}

} // namespace

TFftSettings ReadFftSettings(const TIniFile& ini) {
    TFftSettings s;
    s.NumSamples =
        ReadIndex(ini, "NumSamples", kDefaultSpectrumLength, static_cast<int>(kSpectrumLengths.size()));
    // The counts 2 and 3 are the enumerator counts of TSpectrumAxis and TSpectrumStyle, so the
    // cast always lands on a named value.
    s.BotAxis = static_cast<TSpectrumAxis>(ReadIndex(ini, "BotAxis", 0, 2));
    s.AutoRefresh = ini.ReadBool(kSection, "AutoRefresh", true);
    s.GraphStyle = static_cast<TSpectrumStyle>(ReadIndex(ini, "GraphStyle", 1, 3));
    s.ShowNotes = ini.ReadBool(kSection, "showNotes", true);
    s.Docked = ini.ReadBool(kSection, "Docked", true);
    // The placement and orientation are read as stored and only narrowed to int.
    s.Placement.Top = static_cast<int>(ini.ReadInteger(kSection, "Top", 0));
    s.Placement.Left = static_cast<int>(ini.ReadInteger(kSection, "Left", 0));
    s.Placement.Height = static_cast<int>(ini.ReadInteger(kSection, "Height", 200));
    s.Placement.Width = static_cast<int>(ini.ReadInteger(kSection, "Width", 0));
    s.Orientation = static_cast<int>(ini.ReadInteger(kSection, "Orientation", 0));
    return s;
}

void WriteFftSettings(TIniFile& ini, const TFftSettings& s) {
    // The batch covers every write until the function returns.
    TIniFile::TBatch batch(ini);
    ini.WriteInteger(kSection, "NumSamples", s.NumSamples);
    ini.WriteInteger(kSection, "BotAxis", static_cast<int>(s.BotAxis));
    ini.WriteBool(kSection, "AutoRefresh", s.AutoRefresh);
    ini.WriteInteger(kSection, "GraphStyle", static_cast<int>(s.GraphStyle));
    ini.WriteBool(kSection, "showNotes", s.ShowNotes);
    ini.WriteBool(kSection, "Docked", s.Docked);
    ini.WriteInteger(kSection, "Top", s.Placement.Top);
    ini.WriteInteger(kSection, "Left", s.Placement.Left);
    ini.WriteInteger(kSection, "Height", s.Placement.Height);
    ini.WriteInteger(kSection, "Width", s.Placement.Width);
    ini.WriteInteger(kSection, "Orientation", s.Orientation);
}

} // namespace tq
