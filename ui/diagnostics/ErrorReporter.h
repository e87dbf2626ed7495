#pragma once

#include "engine/diagnostics/ErrorReport.h"

#include <QObject>

#include <filesystem>

class QWidget;

namespace tq {
class TIniFile;
}

namespace tq::ui {

class TfmTrace;

// The editor's capture notifier: an exception captured on any thread becomes an error
// report dialog on the user-interface thread, with the tail of the trace. Registered
// for the reporter's lifetime.
class TErrorReporter : public QObject {
    Q_OBJECT
public:
    TErrorReporter(TIniFile& ini, std::filesystem::path settingsFolder, TfmTrace& trace, QWidget& window);
    ~TErrorReporter() override;

    // Builds the report and shows the dialog; on the user-interface thread.
    void Report(const TCapturedError& error);
    // The report a crashed run left behind, shown once and then removed.
    void OfferCrashReport();

private:
    void Show(const QString& text);

    TIniFile& ini_;
    std::filesystem::path settingsFolder_;
    TfmTrace& trace_;
    QWidget& window_;
};

} // namespace tq::ui
