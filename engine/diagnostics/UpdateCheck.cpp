/*
 * Checks whether a newer version is published. The site address read from the settings yields the
 * version file's address, HttpsGet fetches that file into a size-capped body, and JudgeVersion
 * compares the body with the current version text. DayCount and UpdateCheckDue work on day-number
 * stamps and decide whether this run checks at all.
 */
#include "engine/diagnostics/UpdateCheck.h"

#include "engine/diagnostics/Curl.h"
#include "engine/shell/IniFile.h"

#include <cmath>
#include <ctime>

namespace tq {
namespace {

// Version files are a line of text; anything far larger is not one.
constexpr size_t kMaxBody = 64 * 1024;

size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto& body = *static_cast<std::string*>(user);
    const size_t n = size * count;
    // Returning fewer bytes than libcurl offered makes it abort; for example, 65,000 bytes already
    // held plus a 1,000-byte chunk exceeds 65,536.
    if (body.size() + n > kMaxBody)
        return 0; // ends the transfer with a write error
    body.append(data, n);
    return n;
}

} // namespace

std::string ReadSiteAddress(const TIniFile& ini) {
    std::string site = ini.ReadString("General", "SiteAddress", "");
    // An empty setting, or one made only of spaces, tabs or slashes, falls back to the default.
    if (site.find_first_not_of(" \t/") == std::string::npos)
        site = kDefaultSiteAddress;
    const size_t first = site.find_first_not_of(" \t");
    const size_t last = site.find_last_not_of(" \t/");
    // The pages' paths bring their own leading slash.
    return first == std::string::npos || last < first ? std::string() : site.substr(first, last - first + 1);
}

std::string VersionFileAddress(const std::string& site) { return site + "/version/tqVersion.txt"; }

TFetchResult HttpsGet(const std::string& url, const std::string& caFile, long timeoutMs) {
    TFetchResult result;
    TCurl curl;
    CURL* handle = curl.Handle();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // Only HTTPS is allowed, both for the first request and for each of at most five redirects.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &result.Body);
    curl.SetAuthorities(caFile);
    curl.SetTimeout(timeoutMs);
    result.Error = curl.Perform();
    // Status is read only after a completed transfer, so it stays 0 whenever Error is set.
    if (result.Error.empty())
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.Status);
    return result;
}

TUpdateVerdict JudgeVersion(const TFetchResult& answer, const std::string& current) {
    if (!answer.Error.empty() || answer.Status < 200 || answer.Status > 299)
        return TUpdateVerdict::Failed;
    return answer.Body == current ? TUpdateVerdict::NotFound : TUpdateVerdict::Found;
}

double DayCount(std::chrono::system_clock::time_point when) {
    constexpr double kDaysTo1970 = 25569.0;
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    const double localSeconds =
        std::chrono::duration<double>(when.time_since_epoch()).count() + static_cast<double>(local.tm_gmtoff);
    return kDaysTo1970 + localSeconds / 86400.0;
}

bool UpdateCheckDue(std::optional<double> remindedAt, double now) {
    // Because of fabs, a clock set back more than five days also counts as due: reminded at
    // 45000.0, a now of 45004.9 is not due but 44994.0 is.
    return !remindedAt || std::fabs(now - *remindedAt) > kRemindAfterDays;
}

} // namespace tq
