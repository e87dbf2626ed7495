/*
 * Runs the update check once per run. The constructor decides from the stored reminder time
 * whether a check is due, and binds the HTTPS fetch to the configured CA file. Tick adds up the
 * timer intervals; once past the delay it starts the single worker that fetches the version file
 * and queues Conclude back onto this object's thread. Conclude waits while any modal dialog is
 * open, judges the answer, logs the outcome, may show the update dialog, and emits Finished.
 */
#include "ui/diagnostics/UpdateChecker.h"

#include "engine/diagnostics/EventLog.h"
#include "engine/diagnostics/MailReport.h"
#include "engine/shell/IniFile.h"
#include "ui/diagnostics/TfmUpdateSoftware.h"
#include "ui/shell/Help.h"
#include "ui/shell/Prompts.h"

#include <QApplication>
#include <QTimer>

#include <chrono>

namespace tq::ui {
namespace {

constexpr const char* kRemindKey = "wavRes";
constexpr int kModalRetryMs = 500;

double Now() { return DayCount(std::chrono::system_clock::now()); }

} // namespace

TUpdateChecker::TUpdateChecker(TIniFile& ini, QWidget& window) : ini_(ini), window_(window) {
    std::optional<double> remindedAt;
    // When the key is absent, remindedAt stays empty, meaning "Remind me later" was never chosen.
    if (ini_.ValueExists("General", kRemindKey))
        remindedAt = ini_.ReadFloat("General", kRemindKey, 0);
    due_ = UpdateCheckDue(remindedAt, Now());
    // The CA file is read once here and captured by value, so later changes to the ini do not
    // affect this run's fetch.
    fetch_ = [caFile = ini_.ReadString("General", "CAFile", "")](const std::string& url) {
        return HttpsGet(url, caFile);
    };
}

TUpdateChecker::~TUpdateChecker() {
    // At most the fetch's time-out; its answer then goes nowhere.
    if (worker_.joinable())
        worker_.join();
}

void TUpdateChecker::Tick(int milliseconds) {
    if (!due_)
        return;
    elapsed_ += milliseconds;
    // The check starts only once the total is strictly past the delay; equality still waits for
    // the next tick.
    if (elapsed_ <= kUpdateCheckDelayMs)
        return;
    // due_ is cleared before the thread starts, so later ticks return at once and worker_ is
    // assigned only this one time.
    due_ = false;
    const std::string url = VersionFileAddress(SiteAddress().toStdString());
    // The fetch is copied into the thread, so a SetFetch call made afterwards does not touch a
    // running check.
    worker_ = std::thread([this, url, fetch = fetch_] {
        const TFetchResult answer = fetch(url);
        QMetaObject::invokeMethod(this, [this, answer] { Conclude(answer); }, Qt::QueuedConnection);
    });
}

void TUpdateChecker::Conclude(const TFetchResult& answer) {
    // Not over another modal dialog (the error report of a crash offered at start-up).
    if (QApplication::activeModalWidget()) {
        // The same answer is judged again every 500 ms until no modal dialog is active; Finished
        // is emitted only after that.
        QTimer::singleShot(kModalRetryMs, this, [this, answer] { Conclude(answer); });
        return;
    }
    const TUpdateVerdict verdict = JudgeVersion(answer, kVersionText);
    if (verdict == TUpdateVerdict::Failed) {
        // No network means no message; the log keeps why.
        AddLine("VersionCheckerFailed: " + (answer.Error.empty() ? "HTTP " + std::to_string(answer.Status) : answer.Error));
    } else if (verdict == TUpdateVerdict::NotFound) {
        AddLine("VersionCheckerNoUpdateFound");
    } else {
        AddLine("VersionCheckerUpdateFound");
        TfmUpdateSoftware dialog(&window_);
        if (Prompts().Run(dialog) == QDialog::Accepted)
            OpenSitePage(QString(kLanguagePath) + "/Download.htm");
        else
            ini_.WriteFloat("General", kRemindKey, Now());
    }
    // Finished is emitted for all three verdicts, including a failed fetch.
    emit Finished();
}

} // namespace tq::ui
