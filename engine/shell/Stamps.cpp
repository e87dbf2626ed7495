/*
 * Makes names from the time: StampText writes a time point in local time as plain decimals run
 * together. UniqueStampName puts a prefix and an extension around that stamp and adds a counting
 * suffix until the name is neither one it has already returned in this run nor a file present in
 * the folder.
 */
#include "engine/shell/Stamps.h"

#include <ctime>
#include <mutex>
#include <set>

namespace tq {

std::string StampText(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    // The POSIX localtime_r fills the caller's tm instead of a shared static one.
    localtime_r(&seconds, &local);
    // std::tm holds only whole seconds, so the milliseconds come from the count since the epoch.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    return std::to_string(local.tm_year + 1900) + std::to_string(local.tm_mon + 1) + std::to_string(local.tm_mday) +
           std::to_string(local.tm_hour) + std::to_string(local.tm_min) + std::to_string(local.tm_sec) +
           std::to_string(millis);
}

std::string UniqueStampName(const std::string& prefix, const std::string& extension,
                            const std::filesystem::path& folder) {
    // The mutex and the set are shared by every call; the set keeps every name ever returned, so a
    // name whose file was later deleted is still not handed out again.
    static std::mutex mutex;
    static std::set<std::string> taken;
    std::lock_guard lock(mutex);
    const std::string base = prefix + StampText(std::chrono::system_clock::now());
    std::string name = base + extension;
    auto inUse = [&](const std::string& candidate) {
        std::error_code ec;
        return taken.count(candidate) > 0 || (!folder.empty() && std::filesystem::exists(folder / candidate, ec));
    };
    // Example: if "File<stamp>.wfc" is in use, "File<stamp>-2.wfc" is tried next, then "-3", and
    // so on.
    for (int suffix = 2; inUse(name); ++suffix)
        name = base + "-" + std::to_string(suffix) + extension;
    taken.insert(name);
    return name;
}

} // namespace tq
