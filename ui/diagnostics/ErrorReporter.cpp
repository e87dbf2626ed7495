#include "ui/diagnostics/ErrorReporter.h"

#include "engine/diagnostics/Capture.h"
#include "engine/diagnostics/CrashReport.h"
#include "engine/diagnostics/MailReport.h"
#include "ui/diagnostics/TfmErrorReport.h"
#include "ui/diagnostics/TfmTrace.h"
#include "ui/shell/Prompts.h"

#include <QThread>

#include <algorithm>

namespace tq::ui {

TErrorReporter::TErrorReporter(TIniFile& ini, std::filesystem::path settingsFolder, TfmTrace& trace,
                               QWidget& window)
    : ini_(ini), settingsFolder_(std::move(settingsFolder)), trace_(trace), window_(window) {
    WriteMissingMailSettings(ini_);
    SetCaptureNotifier([this](std::exception_ptr error) {
        // The raise site is looked up on the thread that raised; no dialog opens there.
        const TCapturedError captured = CaptureError(error);
        if (QThread::currentThread() == thread())
            Report(captured);
        else
            QMetaObject::invokeMethod(this, [this, captured] { Report(captured); }, Qt::QueuedConnection);
    });
}

TErrorReporter::~TErrorReporter() { SetCaptureNotifier({}); }

void TErrorReporter::Report(const TCapturedError& error) {
    std::vector<std::string> lines = trace_.ShowTail();
    // The tail comes newest first and padded with empty lines past the file's start.
    lines.erase(std::remove(lines.begin(), lines.end(), std::string()), lines.end());
    std::reverse(lines.begin(), lines.end());
    Show(QString::fromStdString(ReportText(error, lines)));
}

void TErrorReporter::OfferCrashReport() {
    const auto crash = ReadCrashReport(settingsFolder_);
    if (!crash)
        return;
    RemoveCrashReport(settingsFolder_);
    Show(QString::fromStdString(ReportText(crash->Error, crash->TraceLines)));
}

void TErrorReporter::Show(const QString& text) {
    TCaptureSuspension suspension; // failures inside the report are not reported again
    TfmErrorReport dialog(text, LoadMailSettings(ini_), settingsFolder_ / kReportsFolder, &window_);
    Prompts().Run(dialog);
}

} // namespace tq::ui
