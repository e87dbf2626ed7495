#pragma once

#include <curl/curl.h>

#include <string>

namespace tq {

// One libcurl transfer handle with its error text; the library is set up once per run.
class TCurl {
public:
    TCurl();
    ~TCurl();
    TCurl(const TCurl&) = delete;
    TCurl& operator=(const TCurl&) = delete;

    CURL* Handle() const { return handle_; }
    // Runs the transfer; on failure returns libcurl's most specific text, else empty.
    std::string Perform();
    // Trusts the authorities in caFile instead of the system's; empty keeps the system's.
    void SetAuthorities(const std::string& caFile);
    void SetTimeout(long milliseconds);

private:
    CURL* handle_ = nullptr;
    char error_[CURL_ERROR_SIZE] = {};
};

} // namespace tq
