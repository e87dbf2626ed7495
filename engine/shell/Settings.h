#pragma once

#include "engine/shell/Folders.h"
#include "engine/shell/IniFile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tq {

// The global options record that document windows, players and logging read directly.
struct Tcfg {
    bool ShowCentreLine = true;
    bool ShowQuarterLines = true;
    bool ScrollPlayback = true;
    uint8_t CursorStyle = 1;   // 0 plain line, 1 line with end triangles
    uint8_t ZoomCentre = 0;    // 0 zoom on the cursor, 1 on the middle of the view
    uint8_t TimeFormat = 0;    // 0 Samples, 1 Time, 2 Seconds
    bool LoopPlayback = false;
    bool ConfirmOnExit = true;
    std::filesystem::path TempFolder;
    std::filesystem::path PluginFolder;
    int32_t WheelSteps = 1;
    int32_t DisplayAccuracy = 32;
    bool LogEvents = true;
    int32_t PlayerDevice = 0;
    uint16_t PlayerLatency = 200;
    int32_t RecorderDevice = 0;
    bool ShowFileBar = true;
    bool ShowEditBar = true;
    bool ShowViewBar = true;
    bool ShowToolsBar = true;
    bool ShowMeterBar = true;
    bool ShowControlBar = true;
    bool ShowVolumeBar = true;
    bool StrictLogging = false;
};

// The one options record of the program.
Tcfg& Cfg();

// Values around the settings that the loader needs from the outside world.
struct TSettingsContext {
    TFolders Folders;
    std::vector<std::string> OutputDevices;  // playback device names, in enumeration order
    std::vector<std::string> CaptureDevices; // recording device names, in enumeration order
};

inline constexpr int32_t kDefaultDisplayAccuracy = 32;
inline constexpr uint16_t kDefaultPlayerLatency = 200;
inline constexpr uint16_t kMinPlayerLatency = 50;
inline constexpr uint16_t kMaxPlayerLatency = 250;

// Index of the first device whose upper-case name contains neither "PRIMARY" nor
// "MODEM"; 0 when there is none.
int32_t DefaultDeviceIndex(const std::vector<std::string>& names);

// Reads every key of the shell's settings into cfg. Values the program cannot use are
// replaced by their defaults.
void LoadSettings(const TIniFile& ini, Tcfg& cfg, const TSettingsContext& context);
// Writes the Preferences values of cfg to the file, in the dialog's order.
void SaveSettings(TIniFile& ini, const Tcfg& cfg);

// The event log's switch "General"/"fmLogEvents": false, and written so, when missing.
bool LoadLogWindowEnabled(TIniFile& ini);

// The seven toolbars: settings section and caption, in the order of Tcfg's flags.
struct TToolbarInfo {
    const char* Section;
    const char* Caption;
    bool Tcfg::*Visible;
};
const std::vector<TToolbarInfo>& Toolbars();

} // namespace tq
