#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace tq {

class TIniFile;

inline constexpr long kUpdateTimeoutMs = 8000;
inline constexpr double kRemindAfterDays = 5.0;
inline constexpr int kUpdateCheckDelayMs = 2999;

// The web site: one base address for help, contact, download and version pages,
// "General"/"SiteAddress" in the settings (the default when missing), returned without a
// final "/".
inline constexpr const char* kDefaultSiteAddress = "https://tonequill.example.org";
std::string ReadSiteAddress(const TIniFile& ini);
std::string VersionFileAddress(const std::string& site);

struct TFetchResult {
    long Status = 0;      // the HTTP status; 0 when no answer came
    std::string Body;
    std::string Error;    // the transfer's failure, empty when an answer came
};

// HTTPS GET (HTTPS only, redirects included), ending after the time-out; caFile as
// TCurl::SetAuthorities.
TFetchResult HttpsGet(const std::string& url, const std::string& caFile, long timeoutMs = kUpdateTimeoutMs);

enum class TUpdateVerdict { Found, NotFound, Failed };
// Only a 2xx answer's body is a published version; any difference from the current text
// (a line break too) is an update.
TUpdateVerdict JudgeVersion(const TFetchResult& answer, const std::string& current);

// The settings' time stamps: days since 1899-12-30, local time, the fraction the time of day.
double DayCount(std::chrono::system_clock::time_point when);
// Whether this run checks: not when "Remind me later" was chosen at most five days ago.
bool UpdateCheckDue(std::optional<double> remindedAt, double now);

} // namespace tq
