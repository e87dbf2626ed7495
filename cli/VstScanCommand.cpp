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
    std::printf("%s\t%s\n", MenuCaption(record).c_str(), record.Path.c_str());
    for (const std::string& name : record.ShellPlugIns)
        std::printf("  shell\t%s\n", name.c_str());
}

} // namespace

// tonequill-cli vst-scan: the editor's scan of its plug-in folders with the same cache,
// one line per library: caption and path, or "skipped", path and why.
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
