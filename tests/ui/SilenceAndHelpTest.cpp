// The Insert Silence dialog with its settings and command, and the help pages under the
// site address of the settings.
#include "engine/shell/IniFile.h"
#include "ui/document/TfmAudio.h"
#include "ui/edit/TfmSilence.h"
#include "ui/shell/Help.h"
#include "ui/shell/TfmQuill.h"
#include "UiFixture.h"

#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace tq::ui {
namespace {

// Takes the pages the program asks the browser to open.
class TBrowser : public QObject {
    Q_OBJECT
public:
    // Registers this object for both http and https, so QDesktopServices hands every page it is
    // asked to open to the slot named Open instead of starting a browser; Open must therefore stay
    // Q_INVOKABLE.
    TBrowser() {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    // Removes both handlers, so tests that run after this object is gone, such as the one
    // expecting no browser, fall back to the system's own way of opening pages.
    ~TBrowser() override {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    Q_INVOKABLE void Open(const QUrl& url) { Pages << url.toString(); }
    // The full address of each page, in the order the program asked for them.
    QStringList Pages;
};

TEST(Silence, TheDialogKeepsItsPlaceAndValueWhateverItsResult) {
    test::App();
    test::TTempDir dir;
    // With an empty settings file the dialog starts at 0.125 s and at (300, 200). The values
    // stored next then take over, with Left giving x and Top giving y.
    TIniFile ini(dir / "t.ini");
    {
        TfmSilence fresh(ini);
        EXPECT_EQ(fresh.windowTitle(), "Insert Silence");
        EXPECT_DOUBLE_EQ(fresh.Seconds(), 0.125);
        EXPECT_EQ(fresh.pos(), QPoint(300, 200));
    }
    ini.WriteInteger("InsSilence", "Top", 150);
    ini.WriteInteger("InsSilence", "Left", 250);
    ini.WriteFloat("InsSilence", "silence", 0.5);
    TfmSilence dialog(ini);
    EXPECT_DOUBLE_EQ(dialog.Seconds(), 0.5);
    EXPECT_EQ(dialog.pos(), QPoint(250, 150));
    dialog.FloatEdit()->selectAll();
    // Typing replaces the selected text, so the field holds -0.25 without Enter or OK being
    // pressed.
    QTest::keyClicks(dialog.FloatEdit(), "-0.25"); // typed, not yet confirmed
    dialog.move(260, 170);
    // Rejecting still writes the typed value and the moved position back under InsSilence. The
    // last value and place therefore come back whichever button closed the dialog.
    dialog.reject();
    EXPECT_DOUBLE_EQ(ini.ReadFloat("InsSilence", "silence", 0), -0.25);
    EXPECT_EQ(ini.ReadInteger("InsSilence", "Top", 0), 170);
    EXPECT_EQ(ini.ReadInteger("InsSilence", "Left", 0), 260);
}

TEST(Silence, TheCommandInsertsTheAbsoluteValueOnOkOnly) {
    test::App();
    TfmQuill window;
    window.show();
    TfmAudio* document = window.NewDocument(8000, 1);
    ASSERT_NE(document, nullptr);
    test::TAnsweringMachine user;
    QString caption;
    // Builds one answer per run that records the caption, sets -0.25 and returns the given result.
    // The caption is captured by reference, so it ends up holding the last dialog's title.
    const auto answer = [&](int result) {
        return [&caption, result](QDialog& dialog) {
            caption = dialog.windowTitle();
            static_cast<TfmSilence&>(dialog).FloatEdit()->setValue(-0.25);
            return result;
        };
    };
    // The answers are used in order, one per trigger: cancel, then Help, then OK.
    user.DialogAnswers = {answer(QDialog::Rejected), answer(TfmSilence::kHelpResult), answer(QDialog::Accepted)};
    for (int run = 0; run < 3; ++run)
        window.Action("acInsSilence")->trigger();
    EXPECT_EQ(user.Dialogs, QStringList({"fmSilence", "fmSilence", "fmSilence"}));
    EXPECT_EQ(caption, "Insert Silence - Untitled 1");
    // Only the accepted run inserts, and it uses 0.25 s rather than -0.25: 0.25 × 8000 = 2000
    // samples. The Help result inserts nothing, like Cancel.
    EXPECT_EQ(document->State().SampleCount(), 2000); // 0.25 s at 8000 Hz, once
    // History row 1 means the single insertion is one step past the starting state.
    EXPECT_EQ(document->State().History().HistoryRow(), 1);
}

TEST(Help, PagesOpenUnderTheSiteAddressOfTheSettings) {
    test::App();
    test::TTempDir dir;
    TBrowser browser;
    TIniFile ini(dir / "t.ini");
    LoadSiteAddress(ini);
    EXPECT_EQ(ini.ReadString("General", "SiteAddress", ""), kDefaultSiteAddress) << "written for the user to find";
    {
        TfmSilence dialog(ini);
        // Clicking Help closes the dialog with kHelpResult and opens its page under the default
        // address. That page is the first one expected in browser.Pages.
        dialog.findChild<QPushButton*>("btnHelp")->click();
        EXPECT_EQ(dialog.result(), TfmSilence::kHelpResult);
    }
    ini.WriteString("General", "SiteAddress", "http://mirror.test/tq/");
    LoadSiteAddress(ini);
    // Seven topics give five expected pages under the new address, two of which are the same
    // Reverb page.
    for (int topic : {1049, 1072, 1042, 1090, 0, 999, 1091})
        OpenHelp(topic);
    EXPECT_EQ(browser.Pages, QStringList({"https://tonequill.example.org/en/help/InsertSilence.html",
                                          "http://mirror.test/tq/en/help/PasteToNew.html",
                                          "http://mirror.test/tq/en/help/Reverb.html",
                                          "http://mirror.test/tq/en/help/Reverb.html",
                                          "http://mirror.test/tq/en/help/Preferences.html",
                                          "http://mirror.test/tq/en/help/main.html"}));
    // Puts the default address back in the settings and loads it again, so later tests in this
    // binary do not see the mirror address.
    ini.WriteString("General", "SiteAddress", kDefaultSiteAddress);
    LoadSiteAddress(ini);
}

TEST(Help, WithoutABrowserAMessageGivesTheAddress) {
    test::App();
    TfmQuill window;
    test::TAnsweringMachine user;
    // Nothing to start a browser with: no handler, no program on the path.
    const QByteArray path = qgetenv("PATH");
    // With PATH pointing nowhere and BROWSER unset, nothing can open a page. Both commands
    // therefore report kNoBrowser followed by the address.
    qputenv("PATH", "/nonexistent");
    const QByteArray browser = qgetenv("BROWSER");
    qunsetenv("BROWSER");
    window.Action("mmiHelp")->trigger();
    window.Action("mmiReport")->trigger();
    // Restores the environment before checking, so a failed expectation cannot leave later tests
    // without a PATH. BROWSER is put back only if it was set.
    qputenv("PATH", path);
    if (!browser.isEmpty())
        qputenv("BROWSER", browser);
    EXPECT_EQ(user.Messages, QStringList({QString(kNoBrowser) + "https://tonequill.example.org/en/help/contents.html",
                                          QString(kNoBrowser) + "https://tonequill.example.org/en/Contactus.php"}));
}

} // namespace
} // namespace tq::ui

#include "SilenceAndHelpTest.moc"
