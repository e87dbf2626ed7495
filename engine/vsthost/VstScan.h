#pragma once

#include "engine/vsthost/ShellPlugIn.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace tq {

// What the scan learned of one plug-in library, or why it could not.
struct TVstScanRecord {
    std::filesystem::path Path;
    uintmax_t Size = 0;
    int64_t ModifiedNs = 0; // the file's modification time, for the cache
    bool Usable = false;
    std::string Error; // why the library was skipped
    std::string Product;
    std::string Vendor;
    std::string EffectName;
    int32_t UniqueId = 0;
    int32_t NumParams = 0;
    int32_t NumInputs = 0;
    int32_t NumOutputs = 0;
    int32_t Flags = 0;
    int32_t InitialDelay = 0;
    // What a shell library offers, as the child found it (and the cache keeps it).
    std::vector<TShellPlugIn> ShellPlugIns;
    // In a record of one sub-plug-in of a shell: the sub-plug-in it opens; 0 otherwise.
    int32_t ShellPlugInId = 0;
    std::string ShellPlugInName;
};

// The records as lines of "key=value", each record from "BEGIN path" to "END"; the scan's
// child and the cache file both speak it. Reading skips what it does not understand, and
// a record without its END (the child died inside it) comes back with Usable false.
// withBegin false leaves out the BEGIN line, for a writer that sent it before the work.
void WriteScanRecord(std::ostream& out, const TVstScanRecord& record, bool withBegin = true);
std::vector<TVstScanRecord> ReadScanRecords(std::istream& in);

// The folders the scan looks in: the plug-in folder, then the folders of VST_PATH when it
// is set, else the usual Linux VST 2 folders; each once, in that order.
std::vector<std::filesystem::path> PlugInFolders(const std::filesystem::path& plugInDir);
// The ".so" files of the folders and of their direct subfolders, each folder's in name
// order, each file once.
std::vector<std::filesystem::path> ListPlugInLibraries(const std::vector<std::filesystem::path>& folders);

// A shell library's usable record becomes one record per sub-plug-in in its place, each
// with the library's values but the sub-plug-in's ID and name; the other records stay.
std::vector<TVstScanRecord> OneRecordPerPlugIn(const std::vector<TVstScanRecord>& records);

// The menu entry of a plug-in: product - vendor, the product alone when both are the
// same, else the file name without its extension; a shell's sub-plug-in goes by its own
// name - vendor.
std::string MenuCaption(const TVstScanRecord& record);

} // namespace tq
