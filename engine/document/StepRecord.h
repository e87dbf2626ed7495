#pragma once

#include "engine/document/SelRegion.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tq {

// The view an effect saved before it ran, for the rules that restore it.
struct TSavedView {
    int64_t Start = 0;
    int64_t End = 0;
    int ZoomLevel = 0;
};

// The facts of one history step as text: key=value pairs that a step writes after it ran
// and reads back into a new object of its class after a restart. A key that is missing or
// does not parse raises TError (Malformed) naming it.
class TStepRecord {
public:
    void Set(const std::string& key, const std::string& value) { values_[key] = value; }
    void SetInt(const std::string& key, int64_t value) { Set(key, std::to_string(value)); }
    void SetDouble(const std::string& key, double value);
    void SetPath(const std::string& key, const std::filesystem::path& value) { Set(key, value.string()); }
    void SetSelection(const std::string& prefix, const TSelRegion& selection);

    const std::string& Text(const std::string& key) const;
    int64_t Int(const std::string& key) const;
    double Double(const std::string& key) const;
    std::filesystem::path Path(const std::string& key) const { return Text(key); }
    TSelRegion Selection(const std::string& prefix) const;
    void SetView(const std::string& prefix, const TSavedView& view);
    TSavedView View(const std::string& prefix) const;
    bool Has(const std::string& key) const { return values_.count(key) != 0; }

    // Paths as one value, separated by '|' (a character the program's temp names never hold).
    void SetPaths(const std::string& key, const std::vector<std::filesystem::path>& paths);
    std::vector<std::filesystem::path> Paths(const std::string& key) const;

    // The pairs whose key starts with prefix, without it; and the way back.
    TStepRecord Sub(const std::string& prefix) const;
    void Merge(const std::string& prefix, const TStepRecord& other);

    const std::map<std::string, std::string>& Values() const { return values_; }
    bool operator==(const TStepRecord&) const = default;

private:
    std::map<std::string, std::string> values_;
};

} // namespace tq
