// Exception capture at the event loop, the error report dialog and its sending, the
// report a crash leaves for the next start, the update check and help by topic. The
// application here is the editor's own, which catches at the event loop.
#include "engine/diagnostics/Capture.h"
#include "engine/diagnostics/CrashReport.h"
#include "engine/diagnostics/EventLog.h"
#include "engine/diagnostics/MailReport.h"
#include "engine/diagnostics/RaiseSite.h"
#include "engine/diagnostics/Trace.h"
#include "engine/shell/Errors.h"
#include "engine/shell/Folders.h"
#include "ui/codec/TfmOptionsFlac.h"
#include "ui/codec/TfmOptionsMP3.h"
#include "ui/codec/TfmOptionsMonkeys.h"
#include "ui/codec/TfmOptionsMusePack.h"
#include "ui/codec/TfmOptionsVorbis.h"
#include "ui/codec/TfmOptionsWavPack.h"
#include "ui/codec/TfmOptionsWma.h"
#include "ui/diagnostics/CaptureApplication.h"
#include "ui/diagnostics/ErrorReporter.h"
#include "ui/diagnostics/TfmErrorReport.h"
#include "ui/diagnostics/UpdateChecker.h"
#include "ui/document/TfmAudio.h"
#include "ui/edit/TfmSilence.h"
#include "ui/recorder/TfmRecorder.h"
#include "ui/shell/Help.h"
#include "ui/shell/TfmConfig.h"
#include "ui/shell/TfmNewWindow.h"
#include "ui/shell/TfmQuill.h"
#include "ui/tools/TfmDtmf.h"
#include "ui/tools/TfmFFT.h"
#include "ui/tools/TfmNoiseGenerator.h"
#include "ui/tools/TfmTTS.h"
#include "ui/tools/TfmToneGenerator.h"
#include "engine/diagnostics/LocalServers.h"
#include "UiFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <thread>

namespace tq::ui {
namespace {

// The editor's application on the off-screen platform, with settings in a fresh folder
// and an answering machine behind every test that brings none of its own.
QApplication& App() {
    // Static locals make every test share one application and one settings folder for the whole
    // process, since only one QApplication may exist.
    static test::TTempDir config;
    static int argc = 1;
    static char name[] = "tq_ui_diagnostics_test";
    static char* argv[] = {name, nullptr};
    // The last argument 0 keeps a platform already chosen by the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Must be set before the application or any window reads its settings.
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    InstallRaiseSiteRecorder();
    // Made on the first call and never deleted, so it lasts until the process ends.
    static QApplication* app = new TCaptureApplication(argc, argv);
    static test::TAnsweringMachine unattended;
    return *app;
}

// Takes the pages the program asks the browser to open.
struct TBrowser {
    TBrowser() {
        // The destructor resets the opener, so this lambda never outlives the object it captures.
        SetUrlOpener([this](const QUrl& page) {
            Pages << page.toString();
            // Returning true tells the caller the page was opened.
            return true;
        });
    }
    ~TBrowser() { SetUrlOpener({}); }
    QStringList Pages;
};

// The label must exist; the result of findChild is not checked.
QString Text(QWidget& parent, const char* name) { return parent.findChild<QLabel*>(name)->text(); }

// noinline keeps a frame of its own, so the report can name this procedure, as the first test
// expects.
[[gnu::noinline]] void FailingCommand() { throw TError(TErrorKind::Io, "the disk went away"); }

TEST(ErrorCapture, AThrowingCommandShowsTheReportAndTheEditorGoesOn) {
    App();
    TfmQuill window;
    test::TAnsweringMachine user;
    QString report;
    QStringList shownByClickHere;
    // One answer for each of the two failures this test provokes.
    for (int i = 0; i < 2; ++i)
        user.DialogAnswers.push_back([&](QDialog& dialog) {
            report = static_cast<TfmErrorReport&>(dialog).ReportText();
            // Emits the link signal as a click on it would. The message it shows holds the report
            // text and lands in user.Messages.
            emit dialog.findChild<QLabel*>("lblClickHere")->linkActivated("report");
            shownByClickHere = user.Messages;
            dialog.findChild<QPushButton*>("btnDonotSend")->click();
            return dialog.result();
        });
    // This trace line is expected as the last line of the report.
    Tracer().Trace("TfmQuill.FailingCommand");
    // A zero-delay timer throws from inside the event loop, where the application catches it.
    // qWait runs that loop.
    QTimer::singleShot(0, &window, [] { FailingCommand(); });
    QTest::qWait(50);
    ASSERT_EQ(user.Dialogs, QStringList({"fmErrorReport"}));
    EXPECT_TRUE(report.startsWith("Exception tq::TError: the disk went away\n  Exception occured at $")) << report.toStdString();
    EXPECT_TRUE(report.contains("Procedure \"tq::ui::(anonymous namespace)::FailingCommand()\", Unit \"DiagnosticsTest.cpp\""))
        << report.toStdString();
    EXPECT_TRUE(report.endsWith("\n\nTfmQuill.FailingCommand\n")) << report.toStdString();
    EXPECT_EQ(shownByClickHere, QStringList({report}));

    // The editor goes on, and the next failure is reported as well.
    window.NewDocument(8000, 1);
    EXPECT_EQ(window.Documents().size(), 1);
    QTimer::singleShot(0, &window, [] { FailingCommand(); });
    QTest::qWait(50);
    EXPECT_EQ(user.Dialogs.size(), 2);
}

TEST(ErrorCapture, AFailureOnAnotherThreadIsReportedOnTheUserInterfaceThread) {
    App();
    TfmQuill window;
    test::TAnsweringMachine user;
    bool onUiThread = false;
    QString report;
    user.DialogAnswers.push_back([&](QDialog& dialog) {
        onUiThread = QThread::currentThread() == qApp->thread();
        report = static_cast<TfmErrorReport&>(dialog).ReportText();
        return int(QDialog::Rejected);
    });
    // Joined before the checks. The report is queued to the UI thread and appears only when qWait
    // runs the event loop.
    std::thread([] {
        try {
            FailingCommand();
        } catch (...) {
            ReportCaptured(std::current_exception());
        }
    }).join();
    EXPECT_TRUE(user.Dialogs.isEmpty()) << "not from the other thread";
    QTest::qWait(50);
    ASSERT_EQ(user.Dialogs, QStringList({"fmErrorReport"}));
    EXPECT_TRUE(onUiThread);
    EXPECT_TRUE(report.contains("FailingCommand()")) << report.toStdString();
}

TEST(ErrorReportDialog, TextsSendingAndWhatIsKeptWhenNothingCanBeSent) {
    App();
    const test::TCertificate authority;
    const test::TTempDir dir;
    // A local mail server with its own certificate authority. The authority's certificate becomes
    // CaFile, and received mail is written into dir as numbered .eml files.
    const test::TServer server({"smtp", authority.Cert(), authority.Key(), dir.Path()});
    TMailSettings mail;
    mail.Server = "127.0.0.1";
    mail.Port = server.Port();
    mail.Account = "reporter";
    mail.Password = "s3cret";
    mail.Sender = "reports@tonequill.test";
    mail.Recipient = "maker@tonequill.test";
    mail.CaFile = authority.Cert().string();
    {
        test::TAnsweringMachine user;
        TfmErrorReport dialog("Exception X: y\n", mail, dir / "Reports", nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Error Report");
        EXPECT_EQ(dialog.size(), QSize(445, 286));
        EXPECT_EQ(Text(dialog, "lblTitle"), "Tonequill has ecncountered a problem");
        EXPECT_TRUE(Text(dialog, "lbErrorTime").startsWith("The error occured on "));
        EXPECT_EQ(Text(dialog, "Label3"), "We have created an error report that you can send us. We will treat\n"
                                          "this report as confidential and anonymous");
        // Enter in the address field sends.
        auto* email = dialog.findChild<QLineEdit*>("edtEmail");
        // The surrounding spaces are trimmed: the From header checked below carries the bare
        // address.
        email->setText(" me@example.net ");
        QTest::keyClick(email, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(user.Messages, QStringList({"Thank you. The error report was sent."}));
        const auto sent = test::ReadAll(dir / "1.eml");
        EXPECT_NE(std::string(sent.begin(), sent.end()).find("\r\nFrom: me@example.net\r\n"), std::string::npos);
    }
    // With no mail server set, sending fails and the report is saved in the Reports folder
    // instead.
    mail.Server.clear();
    test::TAnsweringMachine user;
    TfmErrorReport dialog("Exception X: y\n", mail, dir / "Reports", nullptr);
    dialog.findChild<QPushButton*>("btnSend")->click();
    ASSERT_EQ(user.Messages.size(), 1);
    const QString message = user.Messages.front();
    EXPECT_TRUE(message.startsWith(QString("The error report was not sent: ") + kNoMailServer + "\nIt was kept in \""))
        << message.toStdString();
    // Takes the text between the last two quotes. Splitting `kept in "/r/x.txt"` on '"' gives
    // "kept in ", "/r/x.txt" and "", and index -2 is the path.
    const std::filesystem::path kept = message.section('"', -2, -2).toStdString();
    EXPECT_EQ(kept.parent_path(), dir / "Reports");
    const auto text = test::ReadAll(kept);
    EXPECT_EQ(std::string(text.begin(), text.end()), "Exception X: y\n");
}

TEST(ErrorReportDialog, ACrashOfTheLastRunIsOfferedOnceAtTheNextStart) {
    App();
    const std::filesystem::path settings = LocateFolders().SettingsFolder;
    std::filesystem::create_directories(settings);
    // The signal ends only the forked child. Its handler leaves the crash file in the settings
    // folder for the parent to find.
    const pid_t child = ::fork();
    if (child == 0) {
        InstallCrashHandler(settings, settings / "none.log");
        ::raise(SIGBUS);
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(std::filesystem::exists(settings / kCrashFileName));
    TfmQuill window;
    test::TAnsweringMachine user;
    QString report;
    user.DialogAnswers.push_back([&](QDialog& dialog) {
        report = static_cast<TfmErrorReport&>(dialog).ReportText();
        return int(QDialog::Rejected);
    });
    window.ErrorReporter().OfferCrashReport();
    // The second offer shows nothing: the first one removed the crash file.
    window.ErrorReporter().OfferCrashReport();
    EXPECT_EQ(user.Dialogs, QStringList({"fmErrorReport"}));
    EXPECT_TRUE(report.startsWith("Exception SIGBUS (OS Exception)\n  Exception occured at $")) << report.toStdString();
    EXPECT_FALSE(std::filesystem::exists(settings / kCrashFileName));
}

TEST(UpdateCheck, TheDialogOpensTheDownloadPageOrWaitsFiveDays) {
    App();
    TBrowser browser;
    TfmQuill window;
    // With "wavRes" absent, the check is due.
    window.Settings().DeleteKey("General", "wavRes");
    EventLog().SetEnabled(true);
    struct TCase {
        TFetchResult Answer;
        int Choice; // the answer to the update dialog
        const char* LogLine;
        bool Dialog;
        bool RemindLater;    // "wavRes" written
        bool Download;       // the download page opened
    } cases[] = {
        {{200, "0.24 Beta", ""}, QDialog::Rejected, "VersionCheckerNoUpdateFound", false, false, false},
        {{404, "<html>Not found</html>", ""}, QDialog::Rejected, "VersionCheckerFailed: HTTP 404", false, false, false},
        {{0, "", "Timeout was reached"}, QDialog::Rejected, "VersionCheckerFailed: Timeout was reached", false, false, false},
        {{200, "0.25", ""}, QDialog::Accepted, "VersionCheckerUpdateFound", true, false, true},
        {{200, "0.24 Beta\n", ""}, QDialog::Rejected, "VersionCheckerUpdateFound", true, true, false},
    };
    // The first and last cases differ only by a trailing newline, yet only the last one counts as
    // an update found.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.LogLine);
        test::TAnsweringMachine user;
        QStringList texts;
        user.DialogAnswers.push_back([&](QDialog& dialog) {
            texts << dialog.windowTitle() << Text(dialog, "lblHeading") << Text(dialog, "lblText");
            return c.Choice;
        });
        EventLog().Clear();
        browser.Pages.clear();
        window.StartUpdateCheck();
        TUpdateChecker& checker = *window.UpdateChecker();
        ASSERT_TRUE(checker.Due());
        std::string asked;
        checker.SetFetch([&asked, &c](const std::string& url) {
            asked = url;
            return c.Answer;
        });
        QSignalSpy finished(&checker, &TUpdateChecker::Finished);
        // 29 ticks of 100 ms reach 2900 ms, still short of the fetch. The thirtieth tick reaches
        // 3000 ms.
        for (int i = 0; i < 29; ++i)
            checker.Tick(100);
        EXPECT_TRUE(asked.empty()) << "not before three seconds";
        checker.Tick(100);
        // The fetch and the dialog run asynchronously; wait keeps processing events for up to two
        // seconds.
        ASSERT_TRUE(finished.wait(2000));
        EXPECT_EQ(asked, "https://tonequill.example.org/version/tqVersion.txt");
        // The plug-in scan of the window writes lines of its own meanwhile.
        std::vector<std::string> lines = EventLog().Lines();
        // rfind at position 0 is a prefix test: only lines that begin with VersionChecker are
        // kept.
        std::erase_if(lines, [](const std::string& line) { return line.rfind("VersionChecker", 0) != 0; });
        EXPECT_EQ(lines, std::vector<std::string>{c.LogLine});
        EXPECT_EQ(user.Dialogs.size(), c.Dialog ? 1 : 0);
        if (c.Dialog) {
            EXPECT_EQ(texts, QStringList({"Tonequill Update", "Do you want to update Tonequill?",
                                          "An update to Tonequill has been found. This update contains bug fixes "
                                          "and enhancements"}));
        }
        EXPECT_EQ(window.Settings().ValueExists("General", "wavRes"), c.RemindLater);
        EXPECT_EQ(browser.Pages, c.Download ? QStringList({"https://tonequill.example.org/en/Download.htm"})
                                            : QStringList());
    }
    // "Remind me later" holds for the next runs.
    window.StartUpdateCheck();
    // The remind-later case wrote "wavRes", so a new check is not due.
    EXPECT_FALSE(window.UpdateChecker()->Due());
    // The settings folder is shared by every test in the process, so the key is removed for the
    // tests that follow.
    window.Settings().DeleteKey("General", "wavRes");
    EventLog().SetEnabled(false);
}

TEST(UpdateCheck, TheUpdateDialogWaitsUntilAnotherModalDialogIsClosed) {
    App();
    TfmQuill window;
    window.Settings().DeleteKey("General", "wavRes");
    test::TAnsweringMachine user;
    window.StartUpdateCheck();
    TUpdateChecker& checker = *window.UpdateChecker();
    checker.SetFetch([](const std::string&) { return TFetchResult{200, "0.25", ""}; });
    QDialog crashReport(&window);
    crashReport.setModal(true);
    crashReport.show();
    QSignalSpy finished(&checker, &TUpdateChecker::Finished);
    // A single tick of 3000 ms reaches the fetch time at once.
    checker.Tick(3000);
    // For 700 ms nothing finishes: the update dialog is held back while the other modal dialog is
    // shown.
    EXPECT_FALSE(finished.wait(700));
    EXPECT_TRUE(user.Dialogs.isEmpty());
    crashReport.close();
    ASSERT_TRUE(finished.wait(2000));
    EXPECT_EQ(user.Dialogs, QStringList({"fmUpdateSoftware"}));
    window.Settings().DeleteKey("General", "wavRes");
}

TEST(Help, F1OpensTheTopicOfTheFocusedElement) {
    App();
    TBrowser browser;
    TfmQuill window;
    window.resize(900, 600);
    window.show();
    // The window must be active for keyboard focus, and so F1, to reach its widgets.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.Analyser()->show();
    QWidget* inAnalyser = window.Analyser()->widget();
    // StrongFocus lets the widget take focus, so F1 goes to it.
    inAnalyser->setFocusPolicy(Qt::StrongFocus);
    inAnalyser->setFocus();
    QTest::keyClick(inAnalyser, Qt::Key_F1);
    // The new document takes focus itself. The assertion below checks that focus is inside it.
    TfmAudio* document = window.NewDocument(8000, 1);
    QWidget* inDocument = QApplication::focusWidget();
    ASSERT_TRUE(inDocument && document->isAncestorOf(inDocument));
    QTest::keyClick(inDocument, Qt::Key_F1);
    // One page per F1 press, in order: the analyser's topic first, then the document's.
    EXPECT_EQ(browser.Pages, QStringList({"https://tonequill.example.org/en/help/FrequencyAnalyzer.html",
                                          "https://tonequill.example.org/en/help/main.html"}));
}

TEST(Help, EveryDialogsHelpButtonOpensItsOwnTopic) {
    App();
    TBrowser browser;
    const test::TTempDir dir;
    // One settings file shared by every dialog made below.
    TIniFile ini(dir / "t.ini");
    struct TCase {
        std::function<std::unique_ptr<QDialog>()> Make;
        const char* Page;
    } cases[] = {
        {[&] { return std::make_unique<TfmNewWindow>(ini); }, "New"},
        {[&] { return std::make_unique<TfmConfig>(ini, TSettingsContext{}); }, "Preferences"},
        {[&] { return std::make_unique<TfmSilence>(ini); }, "InsertSilence"},
        {[&] { return std::make_unique<TfmRecorder>(ini); }, "Record"},
        {[&] { return std::make_unique<TfmToneGenerator>(ini, 44100); }, "ToneGenerator"},
        {[&] { return std::make_unique<TfmNoiseGenerator>(ini); }, "NoiseGenerator"},
        {[&] { return std::make_unique<TfmDtmf>(ini); }, "DTMFsynthesis"},
        {[&] { return std::make_unique<TfmTTS>(ini, dir.Path()); }, "TextToSpeech"},
        {[] { return std::make_unique<TfmOptionsMP3>(); }, "mp3Format"},
        {[] { return std::make_unique<TfmOptionsVorbis>(); }, "oggVorbisFormat"},
        {[] { return std::make_unique<TfmOptionsMonkeys>(); }, "monkeysAudioFormat"},
        {[] { return std::make_unique<TfmOptionsFlac>(); }, "flacFormat"},
        {[] { return std::make_unique<TfmOptionsWma>(); }, "wmaFormat"},
        {[] { return std::make_unique<TfmOptionsWavPack>(); }, "wavpackFormat"},
        {[] { return std::make_unique<TfmOptionsMusePack>(); }, "musepackFormat"},
    };
    for (const TCase& c : cases) {
        browser.Pages.clear();
        const std::unique_ptr<QDialog> dialog = c.Make();
        QPushButton* help = nullptr;
        // Matches the text with the mnemonic marker removed, so "&Help" counts. If several buttons
        // match, the last one wins.
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text().remove('&') == "Help")
                help = button;
        ASSERT_TRUE(help) << c.Page;
        help->click();
        EXPECT_EQ(browser.Pages, QStringList({QString("https://tonequill.example.org/en/help/%1.html").arg(c.Page)}))
            << c.Page;
    }
}

} // namespace
} // namespace tq::ui
