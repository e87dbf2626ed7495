// check-update and send-report: the editor's update check and report sending from the
// command line, against the local servers of the report tests.
#include "CliRun.h"
#include "engine/diagnostics/LocalServers.h"
#include "engine/diagnostics/MailReport.h"
#include "engine/shell/IniFile.h"

#include <gtest/gtest.h>

namespace tq::test {
namespace {

// A local HTTPS server signed by a test authority serves two folders: "same" publishes a version
// the CLI reports as no update and "newer" publishes 0.25; "gone" has no version file, so the
// server answers 404.
TEST(ReportCli, CheckUpdatePrintsTheNewVersionOrNoUpdate) {
    const TCertificate authority;
    const TTempDir root;
    const TTempDir home;
    for (const auto& [folder, published] : {std::pair{"same", "0.24 Beta"}, std::pair{"newer", "0.25"}}) {
        std::filesystem::create_directories(root / folder / "version");
        WriteAll(root / folder / "version" / "tqVersion.txt", published);
    }
    const TServer server({"https", authority.Cert(), authority.Key(), root.Path()});
    // --ca makes the client trust the test authority; --site points it at the local server's port,
    // and each case appends a folder name.
    const std::string site = "--ca " + Q(authority.Cert()) + " --site https://127.0.0.1:" + std::to_string(server.Port());
    const TResult same = RunCli(home.Path(), "check-update " + site + "/same");
    EXPECT_EQ(same.Status, 0);
    EXPECT_EQ(same.Output, "no update\n");
    const TResult newer = RunCli(home.Path(), "check-update " + site + "/newer");
    EXPECT_EQ(newer.Status, 0);
    EXPECT_EQ(newer.Output, "0.25\n");
    const TResult missing = RunCli(home.Path(), "check-update " + site + "/gone");
    EXPECT_EQ(missing.Status, 1);
    // A missing version file fails with status 1 and the HTTP code in the message.
    EXPECT_EQ(missing.Output, "No published version: HTTP 404\n");
}

// With no mail settings in the home folder, send-report refuses with kNoMailServer; once
// Tonequill.ini names the local SMTP server, account and addresses and General/CAFile trusts its
// certificate, the report lands in the inbox folder as 1.eml.
TEST(ReportCli, SendReportUsesTheEditorsMailSettings) {
    const TCertificate authority;
    const TTempDir inbox;
    const TTempDir home;
    const TServer server({"smtp", authority.Cert(), authority.Key(), inbox.Path()});
    WriteAll(home / "report.txt", "Exception X: from a file\n");
    const TResult unset = RunCli(home.Path(), "send-report " + Q(home / "report.txt"));
    EXPECT_EQ(unset.Status, 1);
    EXPECT_EQ(unset.Output, std::string("The report was not sent: ") + kNoMailServer + "\n");

    std::filesystem::create_directories(home / "Tonequill");
    TIniFile ini(home / "Tonequill" / "Tonequill.ini");
    ini.WriteString("ErrorReport", "Server", "127.0.0.1");
    ini.WriteInteger("ErrorReport", "Port", server.Port());
    ini.WriteString("ErrorReport", "Account", "reporter");
    ini.WriteString("ErrorReport", "Password", "s3cret");
    ini.WriteString("ErrorReport", "Sender", "reports@tonequill.test");
    ini.WriteString("ErrorReport", "Recipient", "maker@tonequill.test");
    ini.WriteString("General", "CAFile", authority.Cert().string());
    const TResult sent = RunCli(home.Path(), "send-report " + Q(home / "report.txt") + " --from me@example.net");
    EXPECT_EQ(sent.Status, 0) << sent.Output;
    EXPECT_EQ(sent.Output, "sent\n");
    const auto message = ReadAll(inbox / "1.eml");
    const std::string text(message.begin(), message.end());
    // --from replaces the sender in the From header; the report text follows the blank line that
    // ends the headers, with CRLF line ends.
    EXPECT_NE(text.find("\r\nFrom: me@example.net\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n\r\nException X: from a file\r\n"), std::string::npos) << text;
    // Without a report file the command fails.
    EXPECT_EQ(RunCli(home.Path(), "send-report").Status, 1);
}

} // namespace
} // namespace tq::test
