/*
 * Builds and delivers error reports by mail. Settings come from the ini file. MailMessage
 * assembles headers and body, with header values stripped of control characters and all line ends
 * made CRLF. SendReport hands the message to libcurl's SMTP upload through a read callback.
 * KeepReport stores a report as a new private file instead.
 */
#include "engine/diagnostics/MailReport.h"

#include "engine/diagnostics/Curl.h"
#include "engine/shell/Errors.h"
#include "engine/shell/Folders.h"
#include "engine/shell/IniFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace tq {
namespace {

// An address goes into a header line: no line breaks or other control characters.
std::string HeaderSafe(std::string text) {
    // Control bytes become spaces, so "a@b\r\nBcc: x" stays one header value, "a@b  Bcc: x";
    // taking unsigned char keeps UTF-8 bytes of 0x80 and up.
    std::replace_if(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }, ' ');
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    // Trims the spaces at both ends, including ones just made from control bytes; an empty or
    // all-space value yields an empty string.
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// SMTP needs CRLF: every LF gets a CR before it and every CR in the input is dropped, so
// "a\r\nb\rc" becomes "a\r\nbc".
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        if (c != '\r')
            out += c;
    }
    return out;
}

// Holds only a reference to the message, so the string must outlive the transfer; Sent counts
// bytes already handed to libcurl.
struct TUpload {
    const std::string& Text;
    size_t Sent = 0;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
    auto& upload = *static_cast<TUpload*>(user);
    // Copies at most the buffer libcurl offers; once Sent reaches the text size it returns 0,
    // which libcurl takes as the end of the upload.
    const size_t n = std::min(size * count, upload.Text.size() - upload.Sent);
    std::memcpy(buffer, upload.Text.data() + upload.Sent, n);
    upload.Sent += n;
    return n;
}

} // namespace

TMailSettings LoadMailSettings(const TIniFile& ini) {
    TMailSettings settings;
    // Each read falls back to the field's current value, so a missing key keeps the struct
    // default.
    const auto read = [&ini](const char* key, std::string& value) { value = ini.ReadString(kMailSection, key, value); };
    read("Server", settings.Server);
    settings.Port = static_cast<long>(ini.ReadInteger(kMailSection, "Port", settings.Port));
    read("Account", settings.Account);
    read("Password", settings.Password);
    read("Sender", settings.Sender);
    read("Recipient", settings.Recipient);
    read("SubjectPrefix", settings.SubjectPrefix);
    read("Confirmation", settings.Confirmation);
    // Read from "General", not kMailSection; empty means the system's authorities.
    settings.CaFile = ini.ReadString("General", "CAFile", "");
    return settings;
}

void WriteMissingMailSettings(TIniFile& ini) {
    const TMailSettings defaults;
    TIniFile::TBatch batch(ini);
    const auto write = [&ini](const char* key, const std::string& value) {
        // Only missing keys are written, so values the user has edited are kept.
        if (!ini.ValueExists(kMailSection, key))
            ini.WriteString(kMailSection, key, value);
    };
    write("Server", defaults.Server);
    if (!ini.ValueExists(kMailSection, "Port"))
        ini.WriteInteger(kMailSection, "Port", defaults.Port);
    write("Account", defaults.Account);
    write("Password", defaults.Password);
    write("Sender", defaults.Sender);
    write("Recipient", defaults.Recipient);
    write("SubjectPrefix", defaults.SubjectPrefix);
    write("Confirmation", defaults.Confirmation);
    if (!ini.ValueExists("General", "CAFile"))
        ini.WriteString("General", "CAFile", "");
}

std::string MailMessage(const TMailSettings& settings, const std::string& userAddress, const std::string& report,
                        std::time_t now) {
    const std::string user = HeaderSafe(userAddress);
    // From falls back to the configured sender when the user's address is empty after cleaning.
    const std::string from = user.empty() ? HeaderSafe(settings.Sender) : user;
    char date[64];
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S %z", &local);
    std::string message = "Date: " + std::string(date) + "\n";
    message += "From: " + from + "\n";
    message += "Reply-To: " + from + "\n";
    message += "To: " + HeaderSafe(settings.Recipient) + "\n";
    message += "Subject: " + HeaderSafe(settings.SubjectPrefix) + " " + kVersionText + "\n";
    // The blank line ends the headers; 8bit lets the UTF-8 report go unencoded.
    message += "MIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n\n";
    message += report;
    // Converting the whole message also turns the report's plain LF lines into CRLF.
    return WithCrLf(message);
}

TSendResult SendReport(const TMailSettings& settings, const std::string& userAddress, const std::string& report) {
    // Checked first, so an unset server returns kNoMailServer without any network use.
    if (HeaderSafe(settings.Server).empty())
        return {false, kNoMailServer};
    const std::string message = MailMessage(settings, userAddress, report, std::time(nullptr));
    TCurl curl;
    CURL* handle = curl.Handle();
    const std::string scheme = settings.Port == 465 ? "smtps://" : "smtp://";
    const std::string url = scheme + HeaderSafe(settings.Server) + ":" + std::to_string(settings.Port);
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // TLS first, or nothing: the password never crosses a plain connection.
    curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl.SetAuthorities(settings.CaFile);
    curl.SetTimeout(settings.TimeoutMs);
    if (!settings.Account.empty()) {
        // Limits libcurl to the LOGIN mechanism; without an account no credentials are set and the
        // send goes without authentication.
        curl_easy_setopt(handle, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
        curl_easy_setopt(handle, CURLOPT_USERNAME, settings.Account.c_str());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, settings.Password.c_str());
    }
    // These are the SMTP envelope addresses, separate from the header lines: the envelope sender
    // is settings.Sender even when the user's address is in From.
    const std::string sender = "<" + HeaderSafe(settings.Sender) + ">";
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, sender.c_str());
    const std::string recipient = "<" + HeaderSafe(settings.Recipient) + ">";
    // The list must live until Perform returns, since libcurl reads it during the transfer; the
    // unique_ptr frees it afterwards.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(
        curl_slist_append(nullptr, recipient.c_str()), curl_slist_free_all);
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
    // message and upload stay on this stack frame through Perform, as the reference in TUpload
    // needs.
    TUpload upload{message};
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(handle, CURLOPT_READDATA, &upload);
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    std::string error = curl.Perform();
    return {error.empty(), std::move(error)};
}

std::filesystem::path KeepReport(const std::filesystem::path& folder, const std::string& report) {
    CreatePrivateFolder(folder);
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // Tries Report-<stamp>.txt, then Report-<stamp>-1.txt, -2 and so on; O_EXCL makes an existing
    // name fail with EEXIST, so reports within the same second are all kept.
    for (int n = 0;; ++n) {
        const std::filesystem::path file =
            folder / ("Report-" + std::string(stamp) + (n ? "-" + std::to_string(n) : "") + ".txt");
        // Mode 0600 keeps the report readable by its owner only.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            throw TError(TErrorKind::Io, FormatMessage("Cannot create file \"%s\". %s", {file.string(), SystemText(errno)}));
        // A short write counts as a failure.
        const bool written = ::write(fd, report.data(), report.size()) == static_cast<ssize_t>(report.size());
        // Saved before close, which may change errno.
        const int error = errno;
        ::close(fd);
        if (!written)
            throw TError(TErrorKind::Io, FormatMessage("Cannot write file \"%s\". %s", {file.string(), SystemText(error)}));
        return file;
    }
}

} // namespace tq
