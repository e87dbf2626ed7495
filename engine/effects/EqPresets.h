#pragma once

#include "engine/effects/EqualizerBands.h"

#include <string>
#include <vector>

namespace tq {

class TIniFile;

// The equalizer's named presets in section "EqPresets" of the settings file, one key per
// name holding ten comma-separated band positions, and the dialog's own "Bands" value.
class TEqPresets {
public:
    static constexpr const char* kSection = "EqPresets";
    static constexpr int kBuiltInCount = 18;

    explicit TEqPresets(TIniFile& ini);

    // Writes the built-in presets when the section does not exist yet.
    void EnsureSection();
    std::vector<std::string> Names() const;
    // Loads the named preset over positions; a bad field stops the loading there.
    void Load(const std::string& name, TEqualizerBands::TPositions& positions) const;
    void Save(const std::string& name, const TEqualizerBands::TPositions& positions);
    // Only the presets the user added can be deleted.
    static bool CanDelete(int index) { return index >= kBuiltInCount; }
    void Delete(const std::string& name);

    // The last positions the dialog used, kept as "Bands" in section "Equalizer".
    void LoadCurrent(TEqualizerBands::TPositions& positions) const;
    void SaveCurrent(const TEqualizerBands::TPositions& positions);

private:
    TIniFile& ini_;
};

// "a,b,c,..." over positions, field by field, up to the first that is not a whole number.
void ParseBandPositions(const std::string& text, TEqualizerBands::TPositions& positions);
std::string FormatBandPositions(const TEqualizerBands::TPositions& positions);

} // namespace tq
