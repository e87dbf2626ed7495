/*
 * Implements check-update and send-report on top of a shared option parser. Each command reads its
 * --name value pairs and falls back to the editor's settings file for whatever is not given.
 * check-update fetches the version file over HTTPS and judges the answer against this build's
 * version text. send-report reads a file whole and mails it with the stored mail settings.
 */
#include "cli/ReportCommands.h"

#include "cli/Commands.h"
#include "engine/diagnostics/MailReport.h"
#include "engine/diagnostics/UpdateCheck.h"
#include "engine/shell/Folders.h"
#include "engine/shell/IniFile.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <map>
#include <optional>

namespace tq::cli {
namespace {

// "--name value" pairs; nothing when an argument is not one of the names allowed.
std::optional<std::map<std::string, std::string>> Options(const std::vector<std::string>& args, size_t first,
                                                          std::initializer_list<std::string> names) {
    std::map<std::string, std::string> options;
    // Arguments are taken in pairs starting at first. A name with no value, or any name not in the
    // list, rejects all the options. A repeated name keeps its last value.
    for (size_t i = first; i < args.size(); i += 2) {
        if (i + 1 >= args.size() || std::find(names.begin(), names.end(), args[i]) == names.end())
            return std::nullopt;
        options[args[i]] = args[i + 1];
    }
    return options;
}

} // namespace

// The editor's update check: the published version when it differs from this one,
// "no update" when it is the same; no answer is a failure.
int RunCheckUpdate(const std::vector<std::string>& args) {
    // check-update has no positional argument, so options start at index 0.
    const auto options = Options(args, 0, {"--site", "--ca"});
    if (!options) {
        PrintError("usage: tonequill-cli check-update [--site URL] [--ca FILE]");
        return kExitFailed;
    }
    const TIniFile ini(LocateFolders().SettingsFile());
    // --site overrides the stored site address, and --ca overrides the General/CAFile setting,
    // which is empty by default.
    const std::string address = options->count("--site") ? options->at("--site") : ReadSiteAddress(ini);
    const std::string caFile = options->count("--ca") ? options->at("--ca") : ini.ReadString("General", "CAFile", "");
    const TFetchResult answer = HttpsGet(VersionFileAddress(address), caFile);
    switch (JudgeVersion(answer, kVersionText)) {
    case TUpdateVerdict::Found:
        std::printf("%s\n", answer.Body.c_str());
        return kExitOk;
    case TUpdateVerdict::NotFound:
        std::printf("no update\n");
        return kExitOk;
    case TUpdateVerdict::Failed:
        break;
    }
    // Without an error text, the HTTP status is shown instead, for example "HTTP 404".
    PrintError("No published version: " + (answer.Error.empty() ? "HTTP " + std::to_string(answer.Status) : answer.Error));
    return kExitFailed;
}

// Sends a report file with the editor's mail settings.
int RunSendReport(const std::vector<std::string>& args) {
    // The report file is the first argument and options follow from index 1; no arguments at all
    // is a usage error.
    const auto options = args.empty() ? std::nullopt : Options(args, 1, {"--from"});
    if (!options) {
        PrintError("usage: tonequill-cli send-report FILE [--from ADDRESS]");
        return kExitFailed;
    }
    std::ifstream in(args[0], std::ios::binary);
    if (!in) {
        PrintError("Cannot open file \"" + args[0] + "\"");
        return kExitFailed;
    }
    // The file is read whole in binary mode, so its bytes pass without line-ending translation.
    const std::string report{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const TIniFile ini(LocateFolders().SettingsFile());
    // Without --from, an empty sender is passed to SendReport.
    const std::string from = options->count("--from") ? options->at("--from") : "";
    const TSendResult result = SendReport(LoadMailSettings(ini), from, report);
    if (!result.Sent) {
        PrintError("The report was not sent: " + result.Error);
        return kExitFailed;
    }
    std::printf("sent\n");
    return kExitOk;
}

} // namespace tq::cli
