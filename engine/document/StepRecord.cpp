/*
 * Turns the facts of a step into the string map of a TStepRecord and back. Typed setters format
 * values as text, and typed getters parse them, raising Malformed errors that name the key.
 * Compound values such as a selection or a view spread over several keys under a caller's prefix.
 * Sub and Merge lift a nested record out of a prefix or put it under one. TStep's Save and Load
 * handle the facts every step kind shares.
 */
#include "engine/document/StepRecord.h"

#include "engine/document/Step.h"
#include "engine/shell/Errors.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace tq {
namespace {

TError BadKey(const std::string& key, const char* what) {
    return TError(TErrorKind::Malformed, "\"" + key + "\" " + what);
}

} // namespace

void TStepRecord::SetDouble(const std::string& key, double value) {
    // Hexadecimal keeps every bit: a redo must compute exactly what the first run did.
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    Set(key, text);
}

const std::string& TStepRecord::Text(const std::string& key) const {
    const auto found = values_.find(key);
    if (found == values_.end())
        throw BadKey(key, "is missing");
    return found->second;
}

int64_t TStepRecord::Int(const std::string& key) const {
    const std::string& text = Text(key);
    int64_t value = 0;
    // The whole text must be consumed: "12x", " 12" or "+12" fail, and so does a value beyond the
    // int64 range.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw BadKey(key, "is not a whole number");
    return value;
}

double TStepRecord::Double(const std::string& key) const {
    const std::string& text = Text(key);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod reads back the %a form SetDouble writes. The empty check is needed because with no
    // text end equals the text's end.
    if (text.empty() || end != text.c_str() + text.size())
        throw BadKey(key, "is not a number");
    return value;
}

void TStepRecord::SetSelection(const std::string& prefix, const TSelRegion& selection) {
    // Bools are stored as 0 or 1 through the int64 conversion.
    SetInt(prefix + "Exists", selection.Exists);
    SetInt(prefix + "Complete", selection.Complete);
    SetInt(prefix + "Start", selection.Start);
    SetInt(prefix + "End", selection.End);
    SetInt(prefix + "StartColumn", selection.StartColumn);
    SetInt(prefix + "EndColumn", selection.EndColumn);
    SetInt(prefix + "EdgeAnchor", selection.EdgeAnchor);
    SetInt(prefix + "Channel", selection.Channel);
    SetInt(prefix + "OverEdge", selection.OverEdge);
}

TSelRegion TStepRecord::Selection(const std::string& prefix) const {
    TSelRegion selection;
    // Any nonzero number reads back as true.
    selection.Exists = Int(prefix + "Exists") != 0;
    selection.Complete = Int(prefix + "Complete") != 0;
    selection.Start = Int(prefix + "Start");
    selection.End = Int(prefix + "End");
    selection.StartColumn = static_cast<int32_t>(Int(prefix + "StartColumn"));
    selection.EndColumn = static_cast<int32_t>(Int(prefix + "EndColumn"));
    selection.EdgeAnchor = Int(prefix + "EdgeAnchor");
    // A value above 255 would be cut to its low byte by the cast.
    selection.Channel = static_cast<uint8_t>(Int(prefix + "Channel"));
    selection.OverEdge = Int(prefix + "OverEdge") != 0;
    return selection;
}

void TStepRecord::SetView(const std::string& prefix, const TSavedView& view) {
    SetInt(prefix + "Start", view.Start);
    SetInt(prefix + "End", view.End);
    SetInt(prefix + "ZoomLevel", view.ZoomLevel);
}

TSavedView TStepRecord::View(const std::string& prefix) const {
    return {Int(prefix + "Start"), Int(prefix + "End"), static_cast<int>(Int(prefix + "ZoomLevel"))};
}

void TStepRecord::SetPaths(const std::string& key, const std::vector<std::filesystem::path>& paths) {
    std::string joined;
    for (const auto& path : paths)
        joined += (joined.empty() ? "" : "|") + path.string();
    Set(key, joined);
}

std::vector<std::filesystem::path> TStepRecord::Paths(const std::string& key) const {
    std::vector<std::filesystem::path> paths;
    const std::string& text = Text(key);
    size_t start = 0;
    // An empty value yields no paths, and a trailing '|' adds none. Two adjacent separators yield
    // an empty path: "a||b" gives "a", "" and "b".
    while (start < text.size()) {
        size_t end = text.find('|', start);
        if (end == std::string::npos)
            end = text.size();
        paths.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return paths;
}

TStepRecord TStepRecord::Sub(const std::string& prefix) const {
    TStepRecord sub;
    // The map is sorted, so keys starting with prefix are contiguous from lower_bound on, and the
    // loop ends at the first key that lacks it. With prefix "Selection.", the key "Selection.End"
    // becomes "End".
    for (auto it = values_.lower_bound(prefix); it != values_.end() && it->first.rfind(prefix, 0) == 0; ++it)
        sub.values_[it->first.substr(prefix.size())] = it->second;
    return sub;
}

void TStepRecord::Merge(const std::string& prefix, const TStepRecord& other) {
    // Existing keys of the same name are overwritten.
    for (const auto& [key, value] : other.values_)
        values_[prefix + key] = value;
}

void TStep::Save(TStepRecord& record) const {
    // Load does not read Class back.
    record.Set("Class", ClassName());
    record.Set("Caption", Caption);
    record.SetSelection("Selection.", Selection);
    record.SetInt("CursorPos", CursorPos);
}

void TStep::Load(const TStepRecord& record) {
    Caption = record.Text("Caption");
    Selection = record.Selection("Selection.");
    CursorPos = record.Int("CursorPos");
}

} // namespace tq
