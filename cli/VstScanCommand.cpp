#include "cli/VstScanCommand.h"

#include "cli/Commands.h"
#include "engine/shell/IniFile.h"
#include "engine/vsthost/PlugInScan.h"

#include <cstdio>

namespace tq::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: tonequill-cli vst-scan [--plugin-dir DIR]";

// The editor's plug-in folder: its setting, else the Plugins folder beside the program.
fs::path SettingsPlugInDir(const TFolders& folders) {
    TIniFile ini(folders.SettingsFile());
    const std::string stored = ini.ReadString("General", "pluginDir", "");
    return stored.empty() ? folders.DefaultPluginFolder() : fs::path(stored);
}

void Print(const TVstScanRecord& record) {
    if (!record.Usable) {
        std::printf("skipped\t%s\t%s\n", record.Path.c_str(), record.Error.c_str());
        return;
    }
    if (record.ShellPlugInId != 0)
        std::printf("%s\t%s\t%s\n", MenuCaption(record).c_str(), record.Path.c_str(), record.ShellPlugInName.c_str());
    else
        std::printf("%s\t%s\n", MenuCaption(record).c_str(), record.Path.c_str());
}

} // namespace

// tonequill-cli vst-scan: the editor's scan of its plug-in folders with the same cache,
// one line per plug-in: caption and path (and a shell's sub-plug-in's name, which
// apply --shell takes), or "skipped", path and why.
int RunVstScan(const std::vector<std::string>& args) {
    const TFolders folders = LocateFolders();
    fs::path plugInDir;
    if (args.size() == 2 && args[0] == "--plugin-dir")
        plugInDir = args[1];
    else if (args.empty())
        plugInDir = SettingsPlugInDir(folders);
    else {
        PrintError(kUsage);
        return kExitFailed;
    }
    TPlugInScanOptions options;
    options.CacheFile = PlugInScanCache(folders);
    for (const TVstScanRecord& record : ScanPlugInFolders(plugInDir, options))
        Print(record);
    return kExitOk;
}

} // namespace tq::cli
