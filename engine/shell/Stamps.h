#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace tq {

// Local year, month, day, hour, minute, second and millisecond as plain decimals run
// together: 4 March 2013, 05:06:07.089 gives "20133456789".
std::string StampText(std::chrono::system_clock::time_point when);

// prefix + stamp + extension, unique for this run and not present in folder (when one
// is given): two names made within the same millisecond get a "-2", "-3"... suffix.
// Names of temp files ("File", "Rec") and of document windows ("Child") come from here.
std::string UniqueStampName(const std::string& prefix, const std::string& extension,
                            const std::filesystem::path& folder = {});

} // namespace tq
