/*
 * Keeps the settings file in memory as ordered sections of key/value entries and writes it back
 * whole. The constructor parses the file once; reads search sections_ by name without regard to
 * case and convert text on demand, and every write edits sections_ and calls Changed. Changed
 * marks the data dirty and saves at once, unless a TBatch is open, in which case the outermost
 * batch's destructor saves. Saving rebuilds the text from sections_, so comments and ignored lines
 * are not kept.
 */
#include "engine/shell/IniFile.h"

#include "engine/diagnostics/EventLog.h"
#include "engine/shell/Errors.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tq {
namespace {

bool SameName(const std::string& a, const std::string& b) {
    // Bytes are folded with tolower, so "General" and "GENERAL" match; the size check must come
    // first because std::equal walks only the length of a.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Trim(const std::string& text) {
    // Carriage returns count as blanks, so a file with CRLF line ends reads like one with LF.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

template <typename T> std::optional<T> ParseNumber(const std::string& text) {
    const std::string trimmed = Trim(text);
    T value{};
    const char* begin = trimmed.data();
    const char* end = begin + trimmed.size();
    // from_chars does not take a leading '+', so it is skipped: "+5" reads as 5.
    if (begin != end && *begin == '+')
        ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole trimmed text must be a number: "12 " gives 12, but "12abc", a lone "+", empty text
    // or an out-of-range value give nothing, and the caller keeps its default.
    if (ec != std::errc() || ptr != end || begin == end)
        return std::nullopt;
    return value;
}

void WriteAll(std::FILE* file, const std::string& text, const std::filesystem::path& path) {
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size())
        throw TError(TErrorKind::Io, FormatMessage("Cannot write file \"%s\". %s", {path.string(), SystemText(errno)}));
}

} // namespace

TIniFile::TIniFile(std::filesystem::path path) : path_(std::move(path)) { Load(); }

void TIniFile::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec))
        return;
    std::ifstream in(path_);
    if (!in) {
        AddLine("Cannot read the settings file " + path_.string() + "; using the defaults");
        return;
    }
    std::string line;
    int lineNumber = 0;
    bool reportedMalformed = false;
    while (std::getline(in, line)) {
        ++lineNumber;
        const std::string text = Trim(line);
        if (text.empty() || text[0] == ';' || text[0] == '#')
            continue;
        if (text.front() == '[' && text.back() == ']') {
            const std::string name = Trim(text.substr(1, text.size() - 2));
            if (!FindSection(name))
                sections_.push_back({name, {}});
            continue;
        }
        const auto equals = text.find('=');
        // A key line before any section header counts as malformed; only the first malformed line
        // is logged.
        if (equals == std::string::npos || sections_.empty()) {
            if (!reportedMalformed)
                AddLine("Settings file " + path_.string() + ": ignoring malformed line " +
                        std::to_string(lineNumber));
            reportedMalformed = true;
            continue;
        }
        sections_.back().entries.push_back({Trim(text.substr(0, equals)), Trim(text.substr(equals + 1))});
    }
}

TIniFile::TSection* TIniFile::FindSection(const std::string& name) {
    for (auto& section : sections_)
        if (SameName(section.name, name))
            return &section;
    return nullptr;
}

const TIniFile::TSection* TIniFile::FindSection(const std::string& name) const {
    return const_cast<TIniFile*>(this)->FindSection(name);
}

std::optional<std::string> TIniFile::Value(const std::string& section, const std::string& key) const {
    const TSection* found = FindSection(section);
    if (!found)
        return std::nullopt;
    // The last occurrence wins, as a hand-edited file would expect.
    for (auto it = found->entries.rbegin(); it != found->entries.rend(); ++it)
        if (SameName(it->key, key))
            return it->value;
    return std::nullopt;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
    return Value(section, key).has_value();
}

bool TIniFile::SectionExists(const std::string& section) const { return FindSection(section) != nullptr; }

std::vector<std::string> TIniFile::SectionKeys(const std::string& section) const {
    std::vector<std::string> keys;
    if (const TSection* found = FindSection(section))
        for (const auto& entry : found->entries)
            keys.push_back(entry.key);
    return keys;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
    return Value(section, key).value_or(def);
}

long long TIniFile::ReadInteger(const std::string& section, const std::string& key, long long def) const {
    const auto value = Value(section, key);
    if (!value)
        return def;
    return ParseNumber<long long>(*value).value_or(def);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    const auto value = Value(section, key);
    if (!value)
        return def;
    // "true" or "false" in any case, else an integer: "2" gives true, "0" false, and "yes" keeps
    // the default.
    if (SameName(*value, "true"))
        return true;
    if (SameName(*value, "false"))
        return false;
    const auto number = ParseNumber<long long>(*value);
    return number ? *number != 0 : def;
}

double TIniFile::ReadFloat(const std::string& section, const std::string& key, double def) const {
    const auto value = Value(section, key);
    if (!value)
        return def;
    return ParseNumber<double>(*value).value_or(def);
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    TSection* found = FindSection(section);
    if (!found) {
        sections_.push_back({section, {}});
        found = &sections_.back();
    }
    auto entry = std::find_if(found->entries.begin(), found->entries.end(),
                              [&](const TEntry& e) { return SameName(e.key, key); });
    // A new key goes at the end of its section; an existing one keeps its place and takes the new
    // value.
    if (entry == found->entries.end())
        found->entries.push_back({key, value});
    else
        entry->value = value;
    Changed();
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, long long value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    // Written as 1 or 0, which ReadBool reads back through its number branch.
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
    char buffer[64];
    // Without a format, to_chars writes the shortest text that reads back as the same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    WriteString(section, key, std::string(buffer, result.ptr));
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key) {
    if (TSection* found = FindSection(section)) {
        std::erase_if(found->entries, [&](const TEntry& e) { return SameName(e.key, key); });
        Changed();
    }
}

void TIniFile::EraseSection(const std::string& section) {
    std::erase_if(sections_, [&](const TSection& s) { return SameName(s.name, section); });
    // Changed runs even when no section matched, so the file is rewritten anyway.
    Changed();
}

void TIniFile::Changed() {
    dirty_ = true;
    // Outside a batch each change is saved at once, and an I/O error reaches the writer's caller.
    if (batchDepth_ == 0)
        UpdateFile();
}

void TIniFile::UpdateFile() {
    std::string text;
    for (const auto& section : sections_) {
        text += "[" + section.name + "]\n";
        for (const auto& entry : section.entries)
            text += entry.key + "=" + entry.value + "\n";
        text += "\n";
    }
    // The temporary file sits next to the target, so the rename below stays on one file system and
    // replaces the old file in one step.
    const std::filesystem::path temporary = path_.string() + ".tmp";
    // The file may hold the mail account's password: only its owner reads it.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // O_CREAT's mode applies only to a new file; fchmod also narrows a leftover .tmp file that
    // already existed.
    std::FILE* file = fd >= 0 && ::fchmod(fd, 0600) == 0 ? ::fdopen(fd, "w") : nullptr;
    if (!file && fd >= 0) {
        const int error = errno;
        ::close(fd);
        // close may change errno, so the open or fchmod error is restored for the message.
        errno = error;
    }
    if (!file)
        throw TError(TErrorKind::Io,
                     FormatMessage("Cannot create file \"%s\". %s", {temporary.string(), SystemText(errno)}));
    try {
        WriteAll(file, text, temporary);
        // Data is flushed and synced before the rename, so the name never points at contents held
        // only in memory.
        if (std::fflush(file) != 0 || fsync(fileno(file)) != 0)
            throw TError(TErrorKind::Io,
                         FormatMessage("Cannot write file \"%s\". %s", {temporary.string(), SystemText(errno)}));
    } catch (...) {
        std::fclose(file);
        std::remove(temporary.c_str());
        throw;
    }
    std::fclose(file);
    if (std::rename(temporary.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        std::remove(temporary.c_str());
        throw TError(TErrorKind::Io, FormatMessage("Cannot write file \"%s\". %s", {path_.string(), SystemText(error)}));
    }
    // dirty_ stays set after any failure, so a later change or batch end tries the save again.
    dirty_ = false;
}

TIniFile::TBatch::~TBatch() noexcept(false) {
    // Skipped while an exception unwinds, since throwing then would end the program; the data
    // stays dirty for the next save. noexcept(false) lets a save error leave a batch that ends
    // normally.
    if (--ini_.batchDepth_ == 0 && ini_.dirty_ && std::uncaught_exceptions() == 0)
        ini_.UpdateFile();
}

} // namespace tq
