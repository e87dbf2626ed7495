/*
 * Builds the error report dialog and sends its text. The constructor lays out a white header, the
 * time the dialog was built, an explanation, a link that shows the full report, an optional email
 * field, and Send / Don't send buttons. Send mails the report with the entered address while
 * capture is suspended. It then either shows the configured confirmation or logs the failure and
 * keeps the report in the reports folder through Unsent. The dialog is accepted either way. Don't
 * send only rejects, and keeps nothing.
 */
#include "ui/diagnostics/TfmErrorReport.h"

#include "engine/diagnostics/Capture.h"
#include "engine/diagnostics/EventLog.h"
#include "engine/shell/Errors.h"
#include "ui/shell/Prompts.h"

#include <QApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tq::ui {
namespace {

// The label has no parent here; it is owned once a layout places it in a widget.
QLabel* BoldLabel(const QString& text) {
    auto* label = new QLabel(text);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// Why a report was not sent and where it now is.
QString Unsent(const std::string& why, const std::filesystem::path& folder, const std::string& report) {
    // If keeping the report also fails, the TError's text takes the place of the folder path, so
    // the user still learns why it was not sent.
    try {
        const auto kept = KeepReport(folder, report);
        return "The error report was not sent: " + QString::fromStdString(why) + "\nIt was kept in \"" +
               QString::fromStdString(kept.string()) + "\".";
    } catch (const TError& error) {
        return "The error report was not sent: " + QString::fromStdString(why) + "\n" + error.what();
    }
}

} // namespace

// CustomizeWindowHint with only WindowTitleHint keeps the title bar without the system buttons, so
// the buttons below are the visible ways out.
TfmErrorReport::TfmErrorReport(QString reportText, TMailSettings mail, std::filesystem::path reportsFolder,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      reportText_(std::move(reportText)), mail_(std::move(mail)), reportsFolder_(std::move(reportsFolder)) {
    setObjectName("fmErrorReport");
    setWindowTitle("Error Report");
    // The size is fixed, so the hand-set margins and line breaks in the labels keep their look.
    setFixedSize(445, 286);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(Header());

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    // The time is read when the dialog is built, which may be later than the error itself, for
    // example for a crash report offered at start-up.
    auto* time = new QLabel("The error occured on " +
                            QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    time->setObjectName("lbErrorTime");
    body->addWidget(time);
    body->addWidget(BoldLabel("Please tell us about this problem."));
    auto* explanation = new QLabel("We have created an error report that you can send us. We will treat\n"
                                   "this report as confidential and anonymous");
    // Object names such as this one are kept stable so the widgets can be found by name.
    explanation->setObjectName("Label3");
    body->addWidget(explanation);

    auto* seeRow = new QHBoxLayout;
    seeRow->addWidget(new QLabel("To see this error report please"));
    // The href value is never examined; activating the link in any way opens the report text.
    auto* clickHere = new QLabel("<a href=\"report\">click here</a>");
    clickHere->setObjectName("lblClickHere");
    clickHere->setCursor(Qt::PointingHandCursor);
    connect(clickHere, &QLabel::linkActivated, this, &TfmErrorReport::ShowReport);
    seeRow->addWidget(clickHere);
    seeRow->addStretch(1);
    body->addLayout(seeRow);

    auto* emailRow = new QHBoxLayout;
    emailRow->addWidget(new QLabel("Email address (optional)"));
    email_ = new QLineEdit;
    email_->setObjectName("edtEmail");
    // Pressing Enter in the email field sends at once, the same as clicking Send.
    connect(email_, &QLineEdit::returnPressed, this, &TfmErrorReport::Send);
    emailRow->addWidget(email_, 1);
    body->addLayout(emailRow);
    body->addStretch(1);
    layout->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 0);
    buttons->addStretch(1);
    auto* send = new QPushButton("Send");
    send->setObjectName("btnSend");
    // Send is the default button, so Enter elsewhere in the dialog also sends.
    send->setDefault(true);
    connect(send, &QPushButton::clicked, this, &TfmErrorReport::Send);
    auto* dontSend = new QPushButton("Don't send");
    dontSend->setObjectName("btnDonotSend");
    connect(dontSend, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(send);
    buttons->addWidget(dontSend);
    layout->addLayout(buttons);
}

QWidget* TfmErrorReport::Header() {
    auto* header = new QWidget;
    header->setObjectName("pnlHeader");
    header->setFixedHeight(57);
    header->setAutoFillBackground(true);
    QPalette white = header->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    header->setPalette(white);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 4, 12, 4);
    auto* icon = new QLabel;
    // The icon comes from the current style's critical message icon at 32×32, so it follows the
    // platform's look.
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    row->addWidget(icon);
    auto* title = BoldLabel("Tonequill has ecncountered a problem");
    title->setObjectName("lblTitle");
    row->addWidget(title, 1);
    return header;
}

// Shows the whole report text in an information box titled like this dialog; the dialog itself
// stays open.
void TfmErrorReport::ShowReport() {
    Prompts().Message(this, QMessageBox::Information, windowTitle(), reportText_);
}

// The report text is converted once and reused, so the text that was sent and the text that was
// kept are identical.
void TfmErrorReport::Send() {
    const std::string report = reportText_.toStdString();
    TSendResult result;
    {
        // The suspension and the wait cursor cover only the sending. The cursor is restored before
        // any message box opens, and failures during the send are not captured again.
        TCaptureSuspension suspension;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The email text may be empty, since the field is optional.
        result = SendReport(mail_, email_->text().toStdString(), report);
        QApplication::restoreOverrideCursor();
    }
    if (result.Sent) {
        Inform(this, QString::fromStdString(mail_.Confirmation));
    } else {
        // The failure goes to the event log as well as to the warning, so it survives after the
        // dialog closes.
        AddLine("Error report not sent: " + result.Error);
        Warn(this, Unsent(result.Error, reportsFolder_, report));
    }
    // The dialog is accepted whether or not the report went out; failure is reported only through
    // the warning.
    accept();
}

} // namespace tq::ui
