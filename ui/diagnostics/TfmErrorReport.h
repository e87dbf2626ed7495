#pragma once

#include "engine/diagnostics/MailReport.h"

#include <QDialog>

#include <filesystem>

class QLineEdit;

namespace tq::ui {

// "Error Report": tells the user that an unexpected error was captured, shows the report
// on request and sends it, or keeps it in the reports folder when it cannot be sent.
class TfmErrorReport : public QDialog {
    Q_OBJECT
public:
    TfmErrorReport(QString reportText, TMailSettings mail, std::filesystem::path reportsFolder, QWidget* parent);

    const QString& ReportText() const { return reportText_; }

private:
    void ShowReport();
    void Send();
    QWidget* Header();

    QString reportText_;
    TMailSettings mail_;
    std::filesystem::path reportsFolder_;
    QLineEdit* email_ = nullptr;
};

} // namespace tq::ui
