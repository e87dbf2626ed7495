#pragma once

#include <cstdint>
#include <string>

namespace tq {

// A sub-plug-in a shell library offers: the unique ID its entry is asked for and its name.
struct TShellPlugIn {
    int32_t UniqueId = 0;
    std::string Name;
    bool operator==(const TShellPlugIn&) const = default;
};

} // namespace tq
