/*
 * Converts plug-in scan results to and from a line-based key=value text, and finds the libraries
 * to scan. WriteScanRecord and ReadScanRecords mirror each other: every key the writer emits is
 * one ReadValue recognises. A record read back starts out with an error, and only a usable
 * record's END line clears it. PlugInFolders yields the folders that ListPlugInLibraries searches.
 * Once records exist, OneRecordPerPlugIn expands shell libraries and MenuCaption names each entry.
 */
#include "engine/vsthost/VstScan.h"

#include <algorithm>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <set>

namespace tq {
namespace {

namespace fs = std::filesystem;

// A record is one line per value: line breaks and other control characters inside a
// plug-in's texts become blanks.
std::string OneLine(const std::string& text) {
    std::string line = text;
    // The cast to unsigned char keeps bytes of 0x80 and above as they are, so multi-byte UTF-8
    // survives; only bytes below 0x20, tab, CR and LF among them, become blanks.
    std::replace_if(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    return line;
}

std::string Trimmed(const std::string& text) {
    // Only blanks are trimmed, not tabs; for "  ab " first is 2 and the last non-blank is 3, so
    // the length is 3 - 2 + 1 = 2, giving "ab".
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

template <typename TNumber>
void ReadNumber(const std::string& text, TNumber& number) {
    char* end = nullptr;
    // The number is taken only when strtoll consumed the whole non-empty text, so "12x" or ""
    // leave the field at its previous value; strtoll also accepts leading blanks and a sign.
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end && *end == '\0' && !text.empty())
        number = static_cast<TNumber>(value);
}

// "ID NAME": a line without its ID names nothing the host could open.
void ReadShellPlugIn(TVstScanRecord& record, const std::string& value) {
    // Without a space, substr takes the whole value as the ID and the entry is dropped; an
    // unreadable or 0 ID drops it too, since ReadNumber leaves 0 in place. "42 My Synth" gives
    // {42, "My Synth"}.
    const size_t space = value.find(' ');
    TShellPlugIn plugIn;
    ReadNumber(value.substr(0, space), plugIn.UniqueId);
    if (plugIn.UniqueId != 0 && space != std::string::npos)
        record.ShellPlugIns.push_back({plugIn.UniqueId, value.substr(space + 1)});
}

// Unknown keys fall through with no effect; a repeated key overwrites its field, except shell,
// which appends, and usable counts only for exactly "1".
void ReadValue(TVstScanRecord& record, const std::string& key, const std::string& value) {
    if (key == "size")
        ReadNumber(value, record.Size);
    else if (key == "modified")
        ReadNumber(value, record.ModifiedNs);
    else if (key == "usable")
        record.Usable = value == "1";
    else if (key == "error")
        record.Error = value;
    else if (key == "product")
        record.Product = value;
    else if (key == "vendor")
        record.Vendor = value;
    else if (key == "name")
        record.EffectName = value;
    else if (key == "id")
        ReadNumber(value, record.UniqueId);
    else if (key == "params")
        ReadNumber(value, record.NumParams);
    else if (key == "inputs")
        ReadNumber(value, record.NumInputs);
    else if (key == "outputs")
        ReadNumber(value, record.NumOutputs);
    else if (key == "flags")
        ReadNumber(value, record.Flags);
    else if (key == "delay")
        ReadNumber(value, record.InitialDelay);
    else if (key == "shell")
        ReadShellPlugIn(record, value);
}

void AddFolder(std::vector<fs::path>& folders, const fs::path& folder) {
    // Paths are compared as fs::path values, spelling included; ListPlugInLibraries later removes
    // the same file reached through different spellings.
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
        folders.push_back(folder);
}

std::vector<fs::path> SortedEntries(const fs::path& folder) {
    std::vector<fs::path> entries;
    std::error_code ec;
    // A missing or unreadable folder gives an empty list instead of an exception, and an error
    // midway ends the loop with the entries found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    // Sorting fixes the order, which directory_iterator leaves unspecified.
    std::sort(entries.begin(), entries.end());
    return entries;
}

bool IsLibrary(const fs::path& path) {
    std::error_code ec;
    // The extension is tested first; is_regular_file follows symlinks, and a status error counts
    // as not a library.
    return path.extension() == ".so" && fs::is_regular_file(path, ec);
}

} // namespace

void WriteScanRecord(std::ostream& out, const TVstScanRecord& record, bool withBegin) {
    if (withBegin)
        out << "BEGIN " << OneLine(record.Path.string()) << '\n';
    out << "size=" << record.Size << '\n'
        << "modified=" << record.ModifiedNs << '\n'
        << "usable=" << (record.Usable ? 1 : 0) << '\n';
    // A usable record with no error line reads back with none, while an unusable one keeps the
    // reader's placeholder text.
    if (!record.Error.empty())
        out << "error=" << OneLine(record.Error) << '\n';
    out << "product=" << OneLine(record.Product) << '\n'
        << "vendor=" << OneLine(record.Vendor) << '\n'
        << "name=" << OneLine(record.EffectName) << '\n'
        << "id=" << record.UniqueId << '\n'
        << "params=" << record.NumParams << '\n'
        << "inputs=" << record.NumInputs << '\n'
        << "outputs=" << record.NumOutputs << '\n'
        << "flags=" << record.Flags << '\n'
        << "delay=" << record.InitialDelay << '\n';
    // The ID never contains a space, so the reader's split at the first space keeps names that
    // contain spaces whole.
    for (const TShellPlugIn& plugIn : record.ShellPlugIns)
        out << "shell=" << plugIn.UniqueId << ' ' << OneLine(plugIn.Name) << '\n';
    out << "END\n";
}

std::vector<TVstScanRecord> ReadScanRecords(std::istream& in) {
    std::vector<TVstScanRecord> records;
    bool open = false;
    std::string line;
    while (std::getline(in, line)) {
        // rfind from position 0 is a prefix test.
        if (line.rfind("BEGIN ", 0) == 0) {
            records.push_back(TVstScanRecord{});
            records.back().Path = line.substr(6);
            records.back().Error = "the scan ended inside this library";
            open = true;
        } else if (line == "END" && open) {
            // A END without an open record is ignored, as are key lines outside a record.
            if (records.back().Usable)
                records.back().Error.clear();
            open = false;
        } else if (const size_t equals = line.find('='); open && equals != std::string::npos) {
            // The split is at the first '=', so a value may itself contain '='.
            ReadValue(records.back(), line.substr(0, equals), line.substr(equals + 1));
        }
    }
    // A record cut short says nothing trustworthy about its library.
    if (open)
        records.back().Usable = false;
    return records;
}

std::vector<fs::path> PlugInFolders(const fs::path& plugInDir) {
    std::vector<fs::path> folders;
    AddFolder(folders, plugInDir);
    // A set, non-empty VST_PATH replaces the home and system folders entirely; the plug-in folder
    // still comes first.
    if (const char* path = std::getenv("VST_PATH"); path && *path) {
        const std::string list = path;
        // Letting start reach size visits an empty last field: "a::b:" yields "a", "", "b", "",
        // and AddFolder drops the empty ones.
        for (size_t start = 0; start <= list.size();) {
            const size_t colon = std::min(list.find(':', start), list.size());
            AddFolder(folders, list.substr(start, colon - start));
            start = colon + 1;
        }
        return folders;
    }
    if (const char* home = std::getenv("HOME"); home && *home)
        AddFolder(folders, fs::path(home) / ".vst");
    for (const char* folder : {"/usr/lib/vst", "/usr/local/lib/vst", "/usr/lib/lxvst"})
        AddFolder(folders, folder);
    return folders;
}

std::vector<fs::path> ListPlugInLibraries(const std::vector<fs::path>& folders) {
    std::vector<fs::path> libraries;
    std::set<fs::path> seen;
    // Duplicates are judged by weakly_canonical path, so a file reached through a symlinked folder
    // or ".." is taken once, under the first spelling met; if canonicalising fails, the path
    // itself is the key.
    const auto take = [&](const fs::path& path) {
        std::error_code ec;
        const fs::path canonical = fs::weakly_canonical(path, ec);
        if (seen.insert(ec ? path : canonical).second)
            libraries.push_back(path);
    };
    for (const fs::path& folder : folders) {
        const std::vector<fs::path> entries = SortedEntries(folder);
        for (const fs::path& entry : entries)
            if (IsLibrary(entry))
                take(entry);
        // Subfolders are searched one level deep only, after all files of the folder itself.
        for (const fs::path& entry : entries) {
            std::error_code ec;
            if (!fs::is_directory(entry, ec))
                continue;
            for (const fs::path& inner : SortedEntries(entry))
                if (IsLibrary(inner))
                    take(inner);
        }
    }
    return libraries;
}

std::vector<TVstScanRecord> OneRecordPerPlugIn(const std::vector<TVstScanRecord>& records) {
    std::vector<TVstScanRecord> split;
    for (const TVstScanRecord& record : records) {
        // Unusable records and plain libraries pass through; a usable shell with N sub-plug-ins
        // becomes N records, and one with none stays a single record.
        if (!record.Usable || record.ShellPlugIns.empty()) {
            split.push_back(record);
            continue;
        }
        for (const TShellPlugIn& plugIn : record.ShellPlugIns) {
            TVstScanRecord one = record;
            one.ShellPlugIns.clear();
            // A shell offering IDs 5 and 9 gives two records with UniqueId and ShellPlugInId 5,
            // and 9; everything else is copied.
            one.UniqueId = one.ShellPlugInId = plugIn.UniqueId;
            one.ShellPlugInName = plugIn.Name;
            split.push_back(std::move(one));
        }
    }
    return split;
}

std::string MenuCaption(const TVstScanRecord& record) {
    const std::string product = Trimmed(record.Product);
    const std::string vendor = Trimmed(record.Vendor);
    // The trimmed texts decide the case, but the stored ones are shown: product "Foo " and vendor
    // "Foo" compare equal and give "Foo ".
    if (record.ShellPlugInId != 0)
        return vendor.empty() ? record.ShellPlugInName : record.ShellPlugInName + " - " + record.Vendor;
    if (!product.empty() && !vendor.empty())
        return product == vendor ? record.Product : record.Product + " - " + record.Vendor;
    // With product or vendor missing, "/x/reverb.so" gives "reverb".
    return record.Path.stem().string();
}

} // namespace tq
