/*
 * Loads and saves the shell's options record Tcfg through an INI file, checking each value read
 * against its range and putting the default in its place when it falls outside. Cfg() holds the
 * program's single record. Toolbars() pairs each toolbar's settings section with a pointer to its
 * Tcfg flag, so LoadSettings and SaveSettings walk the same table. When the file names no device,
 * DefaultDeviceIndex picks the recorder's and player's device. SaveSettings writes inside one
 * TIniFile batch and does not write TimeFormat, LoopPlayback or ScrollPlayback, which LoadSettings
 * does read.
 */
#include "engine/shell/Settings.h"

#include <algorithm>
#include <cctype>

namespace tq {
namespace {

// A missing key (empty text) and a relative path both give the fallback; for example "temp"
// becomes the default folder. Only absolute paths are kept.
std::filesystem::path FolderOrDefault(const std::string& text, const std::filesystem::path& fallback) {
    const std::filesystem::path folder(text);
    return folder.empty() || folder.is_relative() ? fallback : folder;
}

// The device list only supplies the default for a missing key; a stored index is taken as it is
// and not checked against the list.
int32_t ReadDevice(const TIniFile& ini, const char* section, const std::vector<std::string>& names) {
    return static_cast<int32_t>(ini.ReadInteger(section, "Device", DefaultDeviceIndex(names)));
}

} // namespace

// This is a function-local static, built on the first call and then shared by every caller.
Tcfg& Cfg() {
    static Tcfg cfg;
    return cfg;
}

// Visible is a pointer to a member, so the loaders reach the flag with cfg.*Visible; the order of
// this table is the order in which the flags are saved.
const std::vector<TToolbarInfo>& Toolbars() {
    static const std::vector<TToolbarInfo> toolbars = {
        {"ToolbarstbFile", "File", &Tcfg::ShowFileBar},
        {"ToolbarstbEdit", "Edit", &Tcfg::ShowEditBar},
        {"ToolbarstbView", "View", &Tcfg::ShowViewBar},
        {"ToolbarstbTools", "Tools", &Tcfg::ShowToolsBar},
        {"ToolbarstbVUmeter", "VU meter", &Tcfg::ShowMeterBar},
        {"ToolbarstbControl", "Control", &Tcfg::ShowControlBar},
        {"ToolbarstbVolume", "Volume", &Tcfg::ShowVolumeBar},
    };
    return toolbars;
}

// Example: {"Primary Sound Driver", "Speakers"} gives 1, and an empty list gives 0.
int32_t DefaultDeviceIndex(const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i) {
        std::string upper = names[i];
        // The cast to unsigned char keeps std::toupper defined for bytes above 127.
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (upper.find("PRIMARY") == std::string::npos && upper.find("MODEM") == std::string::npos)
            return static_cast<int32_t>(i);
    }
    return 0;
}

void LoadSettings(const TIniFile& ini, Tcfg& cfg, const TSettingsContext& context) {
    cfg.ConfirmOnExit = ini.ReadBool("General", "confirmOnExit", true);
    cfg.TempFolder = FolderOrDefault(ini.ReadString("General", "tempDir", ""), context.Folders.DefaultTempFolder);
    cfg.PluginFolder =
        FolderOrDefault(ini.ReadString("General", "pluginDir", ""), context.Folders.DefaultPluginFolder());

    // A value outside 0..2, for example 3 or -1, becomes 0 (Samples).
    const long long timeFormat = ini.ReadInteger("General", "TimeFormat", 0);
    cfg.TimeFormat = timeFormat >= 0 && timeFormat <= 2 ? static_cast<uint8_t>(timeFormat) : 0;
    cfg.LoopPlayback = ini.ReadBool("General", "LoopPlayBack", false);
    cfg.ScrollPlayback = ini.ReadBool("General", "scrollPlay", true);

    // Any nonzero stored value, for example 5, becomes 1 (middle of the view).
    cfg.ZoomCentre = ini.ReadInteger("Config", "ZoomMethod", 0) == 0 ? 0 : 1;
    // The value is read as long long so that values above INT32_MAX are refused before narrowing;
    // 0 and negative values also give 32.
    const long long accuracy = ini.ReadInteger("Config", "dispAccuracy", kDefaultDisplayAccuracy);
    cfg.DisplayAccuracy = accuracy >= 1 && accuracy <= INT32_MAX ? static_cast<int32_t>(accuracy)
                                                                  : kDefaultDisplayAccuracy;
    cfg.LogEvents = ini.ReadBool("Config", "logEvents", true);
    cfg.StrictLogging = ini.ReadBool("Config", "StrictLogging", false);

    cfg.RecorderDevice = ReadDevice(ini, "Recorder", context.CaptureDevices);
    cfg.PlayerDevice = ReadDevice(ini, "Player", context.OutputDevices);
    // The range 50..250 is checked before the cast to uint16_t, so 300 and 70000 both give 200
    // instead of wrapping.
    const long long latency = ini.ReadInteger("Player", "Latency", kDefaultPlayerLatency);
    cfg.PlayerLatency = latency >= kMinPlayerLatency && latency <= kMaxPlayerLatency ? static_cast<uint16_t>(latency)
                                                                                      : kDefaultPlayerLatency;

    // Each toolbar is visible when its section or key is missing.
    for (const auto& toolbar : Toolbars())
        cfg.*toolbar.Visible = ini.ReadBool(toolbar.Section, "Visible", true);
}

void SaveSettings(TIniFile& ini, const Tcfg& cfg) {
    // The batch lives until the function returns, so it covers every write below.
    TIniFile::TBatch batch(ini);
    ini.WriteBool("General", "confirmOnExit", cfg.ConfirmOnExit);
    ini.WriteString("General", "tempDir", cfg.TempFolder.string());
    ini.WriteString("General", "pluginDir", cfg.PluginFolder.string());
    ini.WriteInteger("Config", "ZoomMethod", cfg.ZoomCentre);
    ini.WriteInteger("Config", "dispAccuracy", cfg.DisplayAccuracy);
    ini.WriteBool("Config", "logEvents", cfg.LogEvents);
    ini.WriteBool("Config", "StrictLogging", cfg.StrictLogging);
    ini.WriteInteger("Recorder", "Device", cfg.RecorderDevice);
    ini.WriteInteger("Player", "Device", cfg.PlayerDevice);
    ini.WriteInteger("Player", "Latency", cfg.PlayerLatency);
    for (const auto& toolbar : Toolbars())
        ini.WriteBool(toolbar.Section, "Visible", cfg.*toolbar.Visible);
}

// The ini is not const because the first call on a file without the key stores false in it.
bool LoadLogWindowEnabled(TIniFile& ini) {
    if (!ini.ValueExists("General", "fmLogEvents"))
        ini.WriteBool("General", "fmLogEvents", false);
    return ini.ReadBool("General", "fmLogEvents", false);
}

} // namespace tq
