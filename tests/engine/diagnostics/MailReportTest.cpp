#include "engine/diagnostics/MailReport.h"
#include "engine/shell/IniFile.h"
#include "LocalServers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace tq {
namespace {

using namespace std::chrono;

// Fills every field a send needs; the tests change single fields to provoke each failure.
TMailSettings LocalSettings(int port, const test::TCertificate& authority) {
    TMailSettings settings;
    settings.Server = "127.0.0.1";
    settings.Port = port;
    settings.Account = "reporter";
    settings.Password = "s3cret";
    settings.Sender = "reports@tonequill.test";
    settings.Recipient = "maker@tonequill.test";
    settings.CaFile = authority.Cert().string();
    return settings;
}

// Polls up to 100 times at 50 ms, about five seconds, because the server stores the message after
// the client has finished.
std::string WaitForMessage(const std::filesystem::path& file) {
    for (int i = 0; i < 100 && !std::filesystem::exists(file); ++i)
        std::this_thread::sleep_for(milliseconds(50));
    const auto bytes = test::ReadAll(file);
    return {bytes.begin(), bytes.end()};
}

TEST(MailReport, AReportArrivesOverTlsWithItsHeadersAndBody) {
    const test::TCertificate authority;
    const test::TTempDir inbox;
    const test::TServer server({"smtp", authority.Cert(), authority.Key(), inbox.Path()});
    const TMailSettings settings = LocalSettings(server.Port(), authority);
    // One line starts with a dot; the last check shows it arrives as written, with every LF turned
    // into CRLF.
    const std::string report = "Exception std::runtime_error: boom\n  Exception occured at $0\n\n.a dot line\n";
    struct TCase {
        const char* Typed;
        const char* From;
    } cases[] = {{"  user@example.net \n", "user@example.net"}, {"   ", "reports@tonequill.test"}};
    int n = 0;
    for (const TCase& c : cases) {
        const TSendResult result = SendReport(settings, c.Typed, report);
        ASSERT_TRUE(result.Sent) << result.Error;
        // The server numbers messages from 1, so the n-th send lands in n.eml.
        const std::string message = WaitForMessage(inbox / (std::to_string(++n) + ".eml"));
        EXPECT_NE(message.find("X-Envelope-From: reports@tonequill.test\r\n"), std::string::npos) << message;
        EXPECT_NE(message.find(std::string("\r\nFrom: ") + c.From + "\r\n"), std::string::npos) << message;
        EXPECT_NE(message.find(std::string("\r\nReply-To: ") + c.From + "\r\n"), std::string::npos) << message;
        EXPECT_NE(message.find("\r\nTo: maker@tonequill.test\r\n"), std::string::npos) << message;
        EXPECT_NE(message.find("\r\nSubject: Tonequill error report 0.24 Beta\r\n"), std::string::npos) << message;
        EXPECT_NE(message.find("\r\n\r\nException std::runtime_error: boom\r\n  Exception occured at $0\r\n\r\n"
                               ".a dot line\r\n"),
                  std::string::npos)
            << message;
    }
}

TEST(MailReport, NoSendWithoutTlsATrustedServerOrTheRightPassword) {
    const test::TCertificate authority;
    const test::TTempDir inbox;
    const test::TServer tls({"smtp", authority.Cert(), authority.Key(), inbox.Path()});
    const test::TServer plain({"smtp-plain", inbox.Path()});
    TMailSettings plainServer = LocalSettings(plain.Port(), authority);
    TMailSettings untrusted = LocalSettings(tls.Port(), authority);
    // Without a CA file the self-signed test certificate is not trusted.
    untrusted.CaFile.clear();
    TMailSettings wrongPassword = LocalSettings(tls.Port(), authority);
    wrongPassword.Password = "guess";
    for (const TMailSettings& settings : {plainServer, untrusted, wrongPassword}) {
        const TSendResult result = SendReport(settings, "", "report");
        EXPECT_FALSE(result.Sent) << settings.Port;
        EXPECT_FALSE(result.Error.empty());
    }
    // Gives any message that was accepted after all time to land before the inbox is checked for
    // being empty.
    std::this_thread::sleep_for(milliseconds(200));
    EXPECT_TRUE(std::filesystem::is_empty(inbox.Path()));
}

TEST(MailReport, ASilentServerEndsAfterTheTimeOut) {
    const test::TTempDir dir;
    TIniFile ini(dir / "t.ini");
    // An empty INI file yields the default timeout of 8000 ms.
    EXPECT_EQ(LoadMailSettings(ini).TimeoutMs, 8000);
    const test::TCertificate authority;
    const test::TSilentServer silent;
    TMailSettings settings = LocalSettings(silent.Port(), authority);
    // 250 ms leaves room for timer slack. Since 3 s is well under the 8 s default, passing shows
    // the configured 300 ms is what ended the call.
    settings.TimeoutMs = 300;
    const auto start = steady_clock::now();
    const TSendResult result = SendReport(settings, "", "report");
    const auto took = steady_clock::now() - start;
    EXPECT_FALSE(result.Sent);
    EXPECT_GE(took, milliseconds(250));
    EXPECT_LT(took, seconds(3));
}

TEST(MailReport, SettingsComeFromTheFileAndUnsentReportsAreKept) {
    const test::TTempDir dir;
    {
        TIniFile ini(dir / "t.ini");
        // Writes defaults only for absent keys; Server stays empty until it is set.
        WriteMissingMailSettings(ini);
        EXPECT_TRUE(ini.ValueExists("ErrorReport", "Password"));
        EXPECT_EQ(ini.ReadString("ErrorReport", "SubjectPrefix", ""), "Tonequill error report");
        EXPECT_TRUE(LoadMailSettings(ini).Server.empty());
        ini.WriteString("ErrorReport", "Server", "mail.example.net");
        ini.WriteInteger("ErrorReport", "Port", 2525);
        // The CA file is read from the General section, not from ErrorReport.
        ini.WriteString("General", "CAFile", "/etc/own-ca.pem");
    }
    struct stat info {};
    ASSERT_EQ(::stat((dir / "t.ini").c_str(), &info), 0);
    // Checked after the first TIniFile has gone out of scope.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the file may hold the mail password";
    TIniFile ini(dir / "t.ini");
    const TMailSettings settings = LoadMailSettings(ini);
    EXPECT_EQ(settings.Server, "mail.example.net");
    EXPECT_EQ(settings.Port, 2525);
    EXPECT_EQ(settings.CaFile, "/etc/own-ca.pem");

    // Default settings have no server, so the send fails with kNoMailServer as its error.
    const TSendResult unset = SendReport(TMailSettings{}, "", "report");
    EXPECT_FALSE(unset.Sent);
    EXPECT_EQ(unset.Error, kNoMailServer);
    // Two reports kept in the same folder get distinct paths. The second must hold its text byte
    // for byte with mode 0600.
    const auto first = KeepReport(dir / kReportsFolder, "report one\n");
    const auto second = KeepReport(dir / kReportsFolder, "report two\n");
    EXPECT_NE(first, second);
    const auto kept = test::ReadAll(second);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "report two\n");
    ASSERT_EQ(::stat(second.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

} // namespace
} // namespace tq
