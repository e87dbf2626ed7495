/*
 * Wraps one libcurl easy handle. The constructor sets up the library once per process through a
 * static once_flag, creates the handle and attaches the error buffer. Callers set options on
 * Handle() between construction and Perform, which turns a failed transfer into text.
 */
#include "engine/diagnostics/Curl.h"

#include <mutex>
#include <new>

namespace tq {

TCurl::TCurl() {
    static std::once_flag once;
    // call_once makes first constructions on several threads at once set the library up exactly
    // once.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    handle_ = curl_easy_init();
    if (!handle_)
        throw std::bad_alloc();
    curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, error_);
    // Transfers run on worker threads: no SIGALRM for name look-ups.
    curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
}

TCurl::~TCurl() { curl_easy_cleanup(handle_); }

std::string TCurl::Perform() {
    // Cleared before each transfer so that a message left by an earlier Perform on the same handle
    // is not reported again.
    error_[0] = '\0';
    const CURLcode code = curl_easy_perform(handle_);
    if (code == CURLE_OK)
        return {};
    // The buffer is preferred because it can hold a more specific message; curl_easy_strerror
    // gives only the generic text for the code.
    return error_[0] ? std::string(error_) : std::string(curl_easy_strerror(code));
}

void TCurl::SetAuthorities(const std::string& caFile) {
    if (!caFile.empty())
        curl_easy_setopt(handle_, CURLOPT_CAINFO, caFile.c_str());
}

void TCurl::SetTimeout(long milliseconds) {
    curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT_MS, milliseconds);
    curl_easy_setopt(handle_, CURLOPT_TIMEOUT_MS, milliseconds);
}

} // namespace tq
