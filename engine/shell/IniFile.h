#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tq {

// The settings file: sections of key=value lines; section and key names are not
// case-sensitive. Every write saves the file atomically (temporary file in the same
// folder, flushed, renamed over the old one) unless a TBatch groups several writes.
class TIniFile {
public:
    // Loads the file; a missing, unreadable or malformed file gives what could be read
    // and a line in the event log, never an error.
    explicit TIniFile(std::filesystem::path path);

    const std::filesystem::path& Path() const { return path_; }

    std::optional<std::string> Value(const std::string& section, const std::string& key) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    bool SectionExists(const std::string& section) const;
    std::vector<std::string> SectionKeys(const std::string& section) const;

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    // A value that is not a number keeps the default.
    long long ReadInteger(const std::string& section, const std::string& key, long long def) const;
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;
    double ReadFloat(const std::string& section, const std::string& key, double def) const;

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, long long value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    void WriteFloat(const std::string& section, const std::string& key, double value);
    void DeleteKey(const std::string& section, const std::string& key);
    void EraseSection(const std::string& section);

    // Writes the file now; raises TError (I/O) when it cannot.
    void UpdateFile();

    // Groups writes: the file is saved once, when the outermost batch ends.
    class TBatch {
    public:
        explicit TBatch(TIniFile& ini) : ini_(ini) { ++ini_.batchDepth_; }
        ~TBatch() noexcept(false);
        TBatch(const TBatch&) = delete;
        TBatch& operator=(const TBatch&) = delete;

    private:
        TIniFile& ini_;
    };

private:
    struct TEntry {
        std::string key;
        std::string value;
    };
    struct TSection {
        std::string name;
        std::vector<TEntry> entries;
    };

    void Load();
    TSection* FindSection(const std::string& name);
    const TSection* FindSection(const std::string& name) const;
    void Changed();

    std::filesystem::path path_;
    std::vector<TSection> sections_;
    int batchDepth_ = 0;
    bool dirty_ = false;
};

} // namespace tq
