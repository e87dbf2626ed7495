/*
 * Stores the equalizer's presets and the dialog's last band positions as comma-separated text in
 * the settings file. EnsureSection fills the preset section from the built-in table, but only when
 * that section is absent. Names, Load, Save and Delete then work on the keys of that section,
 * while LoadCurrent and SaveCurrent use one fixed key in another section. ParseBandPositions and
 * FormatBandPositions convert between the text and the ten positions, so what Save writes, Load
 * reads back.
 */
#include "engine/effects/EqPresets.h"

#include "engine/shell/IniFile.h"

#include <charconv>
#include <utility>

namespace tq {
namespace {

constexpr const char* kCurrentSection = "Equalizer";
constexpr const char* kCurrentKey = "Bands";

// EnsureSection writes these in this order, and the table's size is kBuiltInCount, the first index
// that CanDelete treats as a user preset.
constexpr std::pair<const char*, const char*> kBuiltIn[TEqPresets::kBuiltInCount] = {
    {"Select Preset", "0,0,0,0,0,0,0,0,0,0"},
    {"Classical", "0,0,0,0,0,10,-40,-40,-40,-50"},
    {"Club", "0,0,10,20,20,20,10,0,0,0"},
    {"Dance", "50,40,20,0,0,-20,-30,-20,0,0"},
    {"Full Bass", "50,50,50,30,10,-10,-30,-40,-40,-50"},
    {"Full Bass & Treble", "30,20,0,-30,-20,10,30,40,50,50"},
    {"Full Treble", "-50,-50,-50,-20,10,50,60,70,80,80"},
    {"Laptop", "20,50,20,-20,-10,0,10,30,50,60"},
    {"Large Hall", "50,50,30,20,0,-20,-30,-30,0,0"},
    {"Live", "-30,0,10,10,20,20,10,0,0,0"},
    {"Loudness", "60,50,40,30,-10,20,30,40,50,60"},
    {"Party", "30,30,0,0,0,0,0,0,30,30"},
    {"Pop", "-10,20,30,30,20,-10,-20,-20,-10,-10"},
    {"Reggae", "0,0,-10,-30,0,30,30,0,0,0"},
    {"Rock", "40,30,-30,-40,-20,20,40,40,40,40"},
    {"Soft", "20,10,-10,-20,-10,20,30,40,40,50"},
    {"Soft Rock", "10,10,10,0,-10,-20,-20,-10,10,30"},
    {"Techno", "30,30,0,-30,-20,0,20,30,30,20"},
};

} // namespace

// Fields overwrite the positions from band 0 onwards and fields past the tenth are ignored.
// Parsing stops at the first empty, non-numeric or out-of-range field, and that band and every
// later band keep their old values. For example, "10,x,30" sets band 0 to 10 and leaves bands 1 to
// 9 as they were.
void ParseBandPositions(const std::string& text, TEqualizerBands::TPositions& positions) {
    size_t start = 0;
    for (int& position : positions) {
        // After the last field, end is text.size() and start becomes one past it, so text with
        // fewer than ten fields stops here. For example, "5,6" stops with start 4, which is beyond
        // size 3.
        if (start > text.size())
            return;
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        int value = 0;
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        const auto [ptr, error] = std::from_chars(first, last, value);
        // ptr != last rejects trailing characters such as "12a", and first == last rejects an
        // empty field such as the middle one in "1,,2". Empty text stops at band 0 and changes
        // nothing.
        if (error != std::errc() || ptr != last || first == last)
            return;
        position = value;
        start = end + 1;
    }
}

// Joins the values with commas and no trailing comma, for example "0,-10,20,0,0,0,0,0,0,0".
std::string FormatBandPositions(const TEqualizerBands::TPositions& positions) {
    std::string text;
    for (int position : positions) {
        if (!text.empty())
            text += ',';
        text += std::to_string(position);
    }
    return text;
}

TEqPresets::TEqPresets(TIniFile& ini) : ini_(ini) {}

// If the section exists, even with some keys removed, nothing is rewritten. Otherwise every
// built-in is written while the batch object lives.
void TEqPresets::EnsureSection() {
    if (ini_.SectionExists(kSection))
        return;
    TIniFile::TBatch batch(ini_);
    for (const auto& [name, bands] : kBuiltIn)
        ini_.WriteString(kSection, name, bands);
}

std::vector<std::string> TEqPresets::Names() const { return ini_.SectionKeys(kSection); }

void TEqPresets::Load(const std::string& name, TEqualizerBands::TPositions& positions) const {
    // A missing name reads as "", which leaves positions unchanged.
    ParseBandPositions(ini_.ReadString(kSection, name, ""), positions);
}

void TEqPresets::Save(const std::string& name, const TEqualizerBands::TPositions& positions) {
    ini_.WriteString(kSection, name, FormatBandPositions(positions));
}

// Removes whatever key is named; this method does not call CanDelete.
void TEqPresets::Delete(const std::string& name) { ini_.DeleteKey(kSection, name); }

// With no saved "Bands" value the read gives "", and the caller's positions stay as they were.
void TEqPresets::LoadCurrent(TEqualizerBands::TPositions& positions) const {
    ParseBandPositions(ini_.ReadString(kCurrentSection, kCurrentKey, ""), positions);
}

void TEqPresets::SaveCurrent(const TEqualizerBands::TPositions& positions) {
    ini_.WriteString(kCurrentSection, kCurrentKey, FormatBandPositions(positions));
}

} // namespace tq
