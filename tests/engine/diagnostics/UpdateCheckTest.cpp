/*
 * Fetches a version file from a local HTTPS test server and checks the verdict. Only a successful
 * answer whose body differs from the running version text counts as an update. A 404, an untrusted
 * certificate, plain HTTP or a silent host all give Failed. A last test checks the five-day hold
 * of remind-me-later using fractional day counts.
 */
#include "engine/diagnostics/MailReport.h"
#include "engine/diagnostics/UpdateCheck.h"
#include "LocalServers.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tq {
namespace {

using namespace std::chrono;

TEST(UpdateCheck, OnlyA2xxAnswerThatDiffersIsAnUpdate) {
    const test::TCertificate authority;
    const test::TTempDir root;
    struct TCase {
        const char* Folder;
        const char* Published; // nullptr: no version file there
        TUpdateVerdict Verdict;
    } cases[] = {
        {"same", "0.24 Beta", TUpdateVerdict::NotFound},
        {"newer", "0.25", TUpdateVerdict::Found},
        {"linebreak", "0.24 Beta\n", TUpdateVerdict::Found},
        {"missing", nullptr, TUpdateVerdict::Failed},
    };
    // All folders and version files exist before the server is started on the root.
    for (const TCase& c : cases) {
        std::filesystem::create_directories(root / c.Folder / "version");
        if (c.Published)
            test::WriteAll(root / c.Folder / "version" / "tqVersion.txt", c.Published);
    }
    const test::TServer server({"https", authority.Cert(), authority.Key(), root.Path()});
    for (const TCase& c : cases) {
        // VersionFileAddress appends the version file path, the same /version/tqVersion.txt that
        // the plain address below spells out.
        const std::string site = "https://127.0.0.1:" + std::to_string(server.Port()) + "/" + c.Folder;
        const TFetchResult answer = HttpsGet(VersionFileAddress(site), authority.Cert());
        // The "linebreak" case shows the body is compared exactly as sent, so a trailing line feed
        // already counts as a different version.
        EXPECT_EQ(JudgeVersion(answer, kVersionText), c.Verdict) << c.Folder << ": " << answer.Error;
        if (c.Published)
            EXPECT_EQ(answer.Body, c.Published);
        else
            EXPECT_EQ(answer.Status, 404);
    }
    // An untrusted certificate and plain HTTP give no verdict either.
    const std::string address = VersionFileAddress("https://127.0.0.1:" + std::to_string(server.Port()) + "/newer");
    // An empty CA path leaves the self-signed test certificate untrusted.
    EXPECT_EQ(JudgeVersion(HttpsGet(address, ""), kVersionText), TUpdateVerdict::Failed);
    const std::string plain = "http://127.0.0.1:" + std::to_string(server.Port()) + "/newer/version/tqVersion.txt";
    EXPECT_EQ(JudgeVersion(HttpsGet(plain, authority.Cert()), kVersionText), TUpdateVerdict::Failed);
}

TEST(UpdateCheck, ASilentHostEndsAfterTheTimeOut) {
    EXPECT_EQ(kUpdateTimeoutMs, 8000);
    const test::TSilentServer silent;
    const auto start = steady_clock::now();
    // The third argument is the timeout in ms, 300 here instead of kUpdateTimeoutMs.
    const TFetchResult answer = HttpsGet("https://127.0.0.1:" + std::to_string(silent.Port()) + "/v", "", 300);
    const auto took = steady_clock::now() - start;
    EXPECT_EQ(JudgeVersion(answer, kVersionText), TUpdateVerdict::Failed);
    EXPECT_FALSE(answer.Error.empty());
    EXPECT_GE(took, milliseconds(250));
    EXPECT_LT(took, seconds(3));
}

TEST(UpdateCheck, RemindMeLaterHoldsForFiveDays) {
    std::tm noon{};
    noon.tm_year = 100; // 2000-01-01 12:00 local time
    noon.tm_mday = 1;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    // DayCount gives days with a fraction, so noon adds 0.5 to the whole-day count.
    const double now = DayCount(system_clock::from_time_t(std::mktime(&noon)));
    EXPECT_DOUBLE_EQ(now, 36526.5);
    struct TCase {
        std::optional<double> RemindedAt;
        bool Due;
    } cases[] = {{std::nullopt, true}, {now - 4.9, false}, {now - 5.0, false}, {now - 5.1, true}, {now + 1, false}};
    // Exactly 5.0 days after the reminder is not yet due, 5.1 is, a reminder in the future is not
    // due, and no recorded reminder is due.
    for (const TCase& c : cases)
        EXPECT_EQ(UpdateCheckDue(c.RemindedAt, now), c.Due) << (c.RemindedAt ? now - *c.RemindedAt : -1);
}

} // namespace
} // namespace tq
