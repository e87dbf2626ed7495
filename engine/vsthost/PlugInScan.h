#pragma once

#include "engine/shell/Folders.h"
#include "engine/vsthost/VstScan.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <vector>

namespace tq {

class TVstHost;

struct TPlugInScanOptions {
    // A program with the scan's child mode (ScanChild.h); empty: the running program.
    std::filesystem::path Helper;
    // How long one library may take before its child is killed.
    std::chrono::milliseconds Timeout{10000};
    // Records kept from earlier scans, by path, size and modification time; empty: none.
    std::filesystem::path CacheFile;
    // Set from another thread to end the scan soon: the running child is killed, what
    // was not scanned comes back unusable and the cache is left as it was.
    const std::atomic<bool>* Cancelled = nullptr;
};

// Scans the libraries, each in a child process so that one that crashes, aborts or hangs
// ends only its child: it is logged and skipped and the scan goes on with the next.
// Libraries the cache knows unchanged are not opened again; the cache is rewritten with
// what this scan found. The records come in the order of the libraries, a shell's
// sub-plug-ins each in a record of its own in the shell's place.
std::vector<TVstScanRecord> ScanPlugIns(const std::vector<std::filesystem::path>& libraries,
                                        const TPlugInScanOptions& options);

// What the editor scans at start: the libraries of PlugInFolders(plugInDir).
std::vector<TVstScanRecord> ScanPlugInFolders(const std::filesystem::path& plugInDir,
                                              const TPlugInScanOptions& options);
// The cache file of the editor and the command line, in the settings folder.
std::filesystem::path PlugInScanCache(const TFolders& folders);

// The host's plug-in list from the scan: one item per usable record, in order, its
// DisplayName the menu caption and a shell's sub-plug-in chosen; items of an earlier list
// are unloaded first. Returns the number of items.
size_t FillPlugInList(TVstHost& host, const std::vector<TVstScanRecord>& records);

} // namespace tq
