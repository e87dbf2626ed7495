/*
 * Builds the user-facing texts for system errors and fixed message patterns.
 */
#include "engine/shell/Errors.h"

#include <cstring>

namespace tq {

std::string SystemText(int error) { return std::strerror(error); }

std::string FormatMessage(const std::string& pattern, std::initializer_list<std::string> args) {
    std::string out;
    auto next = args.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Pattern "%s: %s" with {"a"} gives "a: %s"; arguments beyond the last %s are ignored.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' && next != args.end()) {
            out += *next++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

} // namespace tq
