#pragma once

#include <ctime>
#include <filesystem>
#include <string>

namespace tq {

class TIniFile;

// The program's version text: the report's subject and the update check compare it.
inline constexpr const char* kVersionText = "0.24 Beta";
inline constexpr long kMailTimeoutMs = 8000;
inline constexpr const char* kMailSection = "ErrorReport";
// The folder, inside the settings folder, that keeps reports that were not sent.
inline constexpr const char* kReportsFolder = "Reports";

// Where error reports go: the user's own mail account, in the settings file. Nothing of
// it is built into the program.
struct TMailSettings {
    std::string Server;
    long Port = 587;
    std::string Account;
    std::string Password;
    std::string Sender;    // the From address of anonymous reports
    std::string Recipient;
    std::string SubjectPrefix = "Tonequill error report";
    std::string Confirmation = "Thank you. The error report was sent.";
    std::string CaFile;    // authorities trusted instead of the system's; empty = the system's
    long TimeoutMs = kMailTimeoutMs;
};

// Reads the "ErrorReport" section (the authorities file is "General"/"CAFile").
TMailSettings LoadMailSettings(const TIniFile& ini);
// Writes the keys that are missing with their defaults, so the user finds them.
void WriteMissingMailSettings(TIniFile& ini);

// The message: From and Reply-To are the user's address when given, else the sender
// address; the subject is the prefix and the version; the body is the report.
std::string MailMessage(const TMailSettings& settings, const std::string& userAddress, const std::string& report,
                        std::time_t now);

struct TSendResult {
    bool Sent = false;
    std::string Error;
};
inline constexpr const char* kNoMailServer =
    "No mail server is set for error reports (section \"ErrorReport\" of the settings file).";

// Sends over SMTP: TLS before anything else (STARTTLS on a plain port, or TLS from the
// start on 465) or no send at all, then AUTH LOGIN when an account is set.
TSendResult SendReport(const TMailSettings& settings, const std::string& userAddress, const std::string& report);

// Writes the report to a new file in folder and returns its path; raises TError (I/O).
std::filesystem::path KeepReport(const std::filesystem::path& folder, const std::string& report);

} // namespace tq
