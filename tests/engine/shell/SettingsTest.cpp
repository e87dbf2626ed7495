/*
 * Checks how LoadSettings fills a Tcfg from a TIniFile and how SaveSettings writes it back. A
 * TSettingsContext supplies the folders and device lists the defaults come from. The temp folder
 * defaults to Temp under the settings folder, plugins to Plugins under the program folder, and
 * each device to DefaultDeviceIndex of its list. Loading replaces values already in the Tcfg, and
 * missing or out-of-range entries get defaults. In-range values that a list does not offer are
 * kept. LoadLogWindowEnabled writes a false switch when its key is missing.
 */
#include "engine/shell/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace tq;

namespace {

// Fixed folders and device names let the expected defaults be written out exactly; each device
// list starts with a primary driver, so its default is index 1.
TSettingsContext Context(const std::filesystem::path& root) {
    TSettingsContext context;
    context.Folders.SettingsFolder = root / "Tonequill";
    context.Folders.DefaultTempFolder = root / "Tonequill" / "Temp";
    context.Folders.ProgramFolder = "/opt/tq";
    context.OutputDevices = {"Primary Sound Driver", "Speakers"};
    context.CaptureDevices = {"Primary Sound Capture Driver", "Line In (USB)"};
    return context;
}

} // namespace

TEST(Settings, AMissingFileGivesEveryDefault) {
    test::TTempDir dir;
    const TIniFile ini(dir / "none.ini");
    Tcfg cfg;
    // These non-default values show that loading replaces fields rather than only filling blanks.
    cfg.ConfirmOnExit = false;
    cfg.DisplayAccuracy = 5;
    LoadSettings(ini, cfg, Context(dir.Path()));

    EXPECT_TRUE(cfg.ConfirmOnExit);
    EXPECT_EQ(cfg.TempFolder, dir / "Tonequill" / "Temp");
    EXPECT_EQ(cfg.PluginFolder, std::filesystem::path("/opt/tq/Plugins"));
    EXPECT_EQ(cfg.TimeFormat, 0);
    EXPECT_FALSE(cfg.LoopPlayback);
    EXPECT_TRUE(cfg.ScrollPlayback);
    EXPECT_EQ(cfg.ZoomCentre, 0);
    EXPECT_EQ(cfg.DisplayAccuracy, 32);
    EXPECT_TRUE(cfg.LogEvents);
    EXPECT_FALSE(cfg.StrictLogging);
    EXPECT_EQ(cfg.RecorderDevice, 1) << "the first device that is not a primary driver";
    EXPECT_EQ(cfg.PlayerDevice, 1);
    EXPECT_EQ(cfg.PlayerLatency, 200);
    // Toolbars() pairs each toolbar's section name with a member pointer to its visibility flag,
    // so every toolbar is checked without naming them.
    for (const auto& toolbar : Toolbars())
        EXPECT_TRUE(cfg.*toolbar.Visible) << toolbar.Section;
}

TEST(Settings, SaveThenLoadRoundTrips) {
    test::TTempDir dir;
    Tcfg saved;
    saved.ConfirmOnExit = false;
    saved.TempFolder = "/var/tmp/tq";
    saved.PluginFolder = "/usr/lib/vst";
    saved.ZoomCentre = 1;
    saved.DisplayAccuracy = 64;
    saved.LogEvents = false;
    saved.StrictLogging = true;
    saved.RecorderDevice = 3;
    saved.PlayerDevice = 2;
    saved.PlayerLatency = 150;
    saved.ShowToolsBar = false;
    saved.ShowVolumeBar = false;
    {
        TIniFile ini(dir / "t.ini");
        SaveSettings(ini, saved);
    }
    const TIniFile ini(dir / "t.ini");
    Tcfg loaded;
    LoadSettings(ini, loaded, Context(dir.Path()));
    EXPECT_FALSE(loaded.ConfirmOnExit);
    EXPECT_EQ(loaded.TempFolder, saved.TempFolder);
    EXPECT_EQ(loaded.PluginFolder, saved.PluginFolder);
    EXPECT_EQ(loaded.ZoomCentre, 1);
    EXPECT_EQ(loaded.DisplayAccuracy, 64) << "a value the list does not offer stays in use";
    EXPECT_FALSE(loaded.LogEvents);
    EXPECT_TRUE(loaded.StrictLogging);
    EXPECT_EQ(loaded.RecorderDevice, 3);
    EXPECT_EQ(loaded.PlayerDevice, 2);
    EXPECT_EQ(loaded.PlayerLatency, 150);
    EXPECT_FALSE(loaded.ShowToolsBar);
    EXPECT_FALSE(loaded.ShowVolumeBar);
    EXPECT_TRUE(loaded.ShowFileBar);
    // A hidden tools bar is stored as 0 under the key Visible in section "ToolbarstbTools".
    EXPECT_EQ(ini.ReadInteger("ToolbarstbTools", "Visible", 1), 0);
}

TEST(Settings, ValuesTheProgramCannotUseAreReplaced) {
    test::TTempDir dir;
    struct TCase {
        const char* section;
        const char* key;
        const char* value;
    };
    // Rejected here: a non-positive dispAccuracy, TimeFormat 3 and -1, Latency 49 and 251 (while
    // 150 and 200 load), and an empty or relative folder.
    const TCase cases[] = {
        {"Config", "dispAccuracy", "0"}, {"Config", "dispAccuracy", "-4"}, {"General", "TimeFormat", "3"},
        {"General", "TimeFormat", "-1"}, {"Player", "Latency", "49"},     {"Player", "Latency", "251"},
        {"General", "tempDir", ""},      {"General", "tempDir", "rel/dir"}, {"General", "pluginDir", "plugins"},
    };
    for (const auto& c : cases) {
        // Each case writes a fresh file holding only the one bad entry, so every other field must
        // come out at its default too.
        test::WriteAll(dir / "t.ini", std::string("[") + c.section + "]\n" + c.key + "=" + c.value + "\n");
        const TIniFile ini(dir / "t.ini");
        Tcfg cfg;
        LoadSettings(ini, cfg, Context(dir.Path()));
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        EXPECT_EQ(cfg.DisplayAccuracy, 32);
        EXPECT_EQ(cfg.TimeFormat, 0);
        EXPECT_EQ(cfg.PlayerLatency, 200);
        EXPECT_EQ(cfg.TempFolder, dir / "Tonequill" / "Temp");
        EXPECT_EQ(cfg.PluginFolder, std::filesystem::path("/opt/tq/Plugins"));
    }
}

TEST(Settings, DefaultDeviceSkipsPrimaryAndModemDrivers) {
    // An empty list gives 0, and names are matched regardless of case.
    EXPECT_EQ(DefaultDeviceIndex({}), 0);
    EXPECT_EQ(DefaultDeviceIndex({"Primary Sound Capture Driver", "Line In (USB)"}), 1);
    EXPECT_EQ(DefaultDeviceIndex({"primary", "Modem #1 Line", "pulse"}), 2);
    // When every device is a primary or modem driver, index 0 is chosen anyway.
    EXPECT_EQ(DefaultDeviceIndex({"PRIMARY", "modem"}), 0);
}

TEST(Settings, LogWindowSwitchIsWrittenFalseWhenMissing) {
    test::TTempDir dir;
    TIniFile ini(dir / "t.ini");
    // A missing key gives false, and reopening the file shows that "0" was written for it.
    EXPECT_FALSE(LoadLogWindowEnabled(ini));
    EXPECT_EQ(TIniFile(dir / "t.ini").ReadString("General", "fmLogEvents", "missing"), "0");
    ini.WriteBool("General", "fmLogEvents", true);
    EXPECT_TRUE(LoadLogWindowEnabled(ini));
}
