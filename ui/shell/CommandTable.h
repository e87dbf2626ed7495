#pragma once

#include <string>
#include <vector>

namespace tq::ui {

// One command of the main window: name, category, caption, shortcut and help context.
struct TCommandInfo {
    const char* Name;
    const char* Category;
    const char* Caption;
    const char* Shortcut; // empty: none
    int Help;
};

// Every command in the order of the command list.
const std::vector<TCommandInfo>& CommandTable();

// Commands whose work is not built yet: they say "Function is under construction".
bool UnderConstruction(const std::string& name);

inline constexpr const char* kUnderConstruction = "Function is under construction";

} // namespace tq::ui
