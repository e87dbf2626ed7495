/*
 * Drives the editor's VST plug-in menu end to end against real and deliberately faulty libraries.
 * Each test copies libraries into a temporary folder, scans it through the menu, and opens an
 * entry on a stereo document. The answering machine plays the user inside the plug-in dialog. The
 * test then checks the samples in the store, the undo state and the plug-in's state when the
 * dialog is freed. Every dialog answer must be queued before the call that runs the dialog,
 * because it is taken from the queue in order.
 */
#include "UiFixture.h"
#include "engine/audio/PreviewPlayer.h"
#include "engine/document/TtqFileStream.h"
#include "engine/shell/Errors.h"
#include "engine/vsthost/PlugInScan.h"
#include "engine/vsthost/VstHost.h"
#include "ui/document/TfmAudio.h"
#include "ui/shell/TfmQuill.h"
#include "ui/vsthost/TfmVstPlugin.h"
#include "ui/vsthost/VstPlugInMenu.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace tq::ui {
namespace {

namespace fs = std::filesystem;

// FAULTY_FOLDER is a build-time folder of test libraries, one per kind; for example, "MonoOut"
// gives that folder / "MonoOut.so".
fs::path Faulty(const std::string& kind) { return fs::path(FAULTY_FOLDER) / (kind + ".so"); }

// Fills the store from position 0 with interleaved samples that repeat every 3000 values, running
// from -12000 up to -12000 + 7 * 2999 = 8993. The ramp never reaches -32768, so halving or
// negating it in the tests below cannot overflow int16.
std::vector<int16_t> WriteRamp(TfmAudio& document, int64_t frames, int channels) {
    std::vector<int16_t> samples(static_cast<size_t>(frames * channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(-12000 + 7 * static_cast<int>(i % 3000));
    document.Store()->SetPosition(0);
    // Write takes a byte count: 20000 frames of 2 channels give 40000 samples, which is 80000
    // bytes.
    document.Store()->Write(samples.data(), static_cast<int64_t>(samples.size() * 2));
    // The document's state is refreshed only after the whole ramp is in the store.
    document.State().RefreshDataInfo();
    return samples;
}

// Reads count samples (count * 2 bytes) back from the start of the store, whatever the document's
// length.
std::vector<int16_t> ReadAll(TfmAudio& document, size_t count) {
    std::vector<int16_t> samples(count);
    document.Store()->SetPosition(0);
    document.Store()->Read(samples.data(), static_cast<int64_t>(count * 2));
    return samples;
}

// The editor's window with its plug-in menu scanning a folder of our own (VST_PATH names
// the same folder, so the system's plug-ins stay out of it).
class VstPlugInCommand : public ::testing::Test {
protected:
    // Members are built before this body runs, so the application exists before the window is
    // made. This answering machine is installed over the fixture-wide one and puts it back on
    // destruction.
    VstPlugInCommand() {
        document = window.NewDocument(44100, 2);
        ::setenv("VST_PATH", plugIns.Path().c_str(), 1);
    }
    ~VstPlugInCommand() override { ::unsetenv("VST_PATH"); }

    // fs::copy_file throws if the target name already exists, so each name may be copied only once
    // per folder. The scan runs with a 3000 ms timeout per library, and the test waits up to 20 s
    // for it; a timeout is only an EXPECT failure, so the test still continues.
    TVstPlugInMenu& Scan(const std::vector<std::pair<fs::path, std::string>>& libraries) {
        for (const auto& [library, name] : libraries)
            fs::copy_file(library, plugIns / name);
        TVstPlugInMenu& menu = window.VstPlugIns();
        TPlugInScanOptions options;
        options.Helper = SCAN_HELPER;
        options.Timeout = std::chrono::milliseconds(3000);
        options.CacheFile = plugIns / "cache";
        menu.StartScan(plugIns.Path(), options);
        // Waits for the scan to finish before the menu is returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !menu.Scanning(); }, 20000));
        return menu;
    }
    // Opens entry 0 on the document with answer standing in for the user.
    void Run(TVstPlugInMenu& menu, test::TAnsweringMachine::TDialogAnswer answer) {
        // The answer is queued before RunPlugIn, which shows the dialog through the prompts and so
        // takes the answer from this queue.
        user.DialogAnswers.push_back(answer);
        menu.RunPlugIn(0, *document);
    }

    QApplication& app = test::App(); // before any widget
    test::TAnsweringMachine user;
    test::TTempDir plugIns;
    TfmQuill window;
    TfmAudio* document = nullptr;
};

TEST_F(VstPlugInCommand, BrokenAndCrashingLibrariesAreLeftOutAndTheEntryAppliesWithUndo) {
    // Only the library copied as c-mono survives the scan. Its entry's data 0 is its index in the
    // host's plug-in list.
    TVstPlugInMenu& menu = Scan({{Faulty("NoMagic"), "a-broken.so"},
                                 {Faulty("CrashOnOpen"), "b-crash.so"},
                                 {Faulty("MonoOut"), "c-mono.so"}});
    const QList<QAction*> entries = menu.Entries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0]->text(), "c-mono");
    EXPECT_EQ(entries[0]->data().toInt(), 0);
    const QList<QAction*> actions = window.Menu("VST plugins")->actions();
    // The menu holds the one entry, then a separator, then "Download Plugins".
    ASSERT_EQ(actions.size(), 3);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), "Download Plugins");

    const std::vector<int16_t> before = WriteRamp(*document, 20000, 2);
    // This reference is taken before Run so that the destroyed handler can read the plug-in after
    // the dialog is gone.
    TVstPlugIn& plugIn = *menu.Host().VstPlugIns()[0];
    QString caption;
    bool activeWhenFreed = true;
    bool editorWhenFreed = true;
    // The result returned is whatever the Apply click left on the dialog, as a real exec would
    // return it.
    Run(menu, [&](QDialog& dialog) {
        caption = dialog.windowTitle();
        // The plug-in's windows live inside the dialog: it goes last.
        QObject::connect(&dialog, &QObject::destroyed, [&] {
            activeWhenFreed = plugIn.Active;
            editorWhenFreed = plugIn.EditVisible;
        });
        dialog.findChild<QPushButton*>("btnApply")->click();
        return dialog.result();
    });
    EXPECT_EQ(caption, "c-mono - " + document->Caption());
    EXPECT_FALSE(activeWhenFreed);
    EXPECT_FALSE(editorWhenFreed);
    const std::vector<int16_t> after = ReadAll(*document, before.size());
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(after[i], i % 2 == 0 ? std::lround(before[i] * 0.5) : before[i]) << i;
    ASSERT_TRUE(document->State().Undo());
    EXPECT_EQ(ReadAll(*document, before.size()), before);
}

// Each sub-plug-in of a shell library is an entry of its own and runs its own processing.
TEST_F(VstPlugInCommand, EachSubPlugInOfAShellIsAnEntry) {
    // The one file yields two entries, in the order the shell lists them.
    TVstPlugInMenu& menu = Scan({{Faulty("Shell"), "shell.so"}});
    const QList<QAction*> entries = menu.Entries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), "Alpha Halver - Shellmaker");
    EXPECT_EQ(entries[1]->text(), "Beta Inverter - Shellmaker");
    const std::vector<int16_t> before = WriteRamp(*document, 5000, 2);
    user.DialogAnswers.push_back([](QDialog& dialog) {
        dialog.findChild<QPushButton*>("btnApply")->click();
        return dialog.result();
    });
    // Entry 1 is run directly, without the fixture's Run, because that helper always opens entry
    // 0.
    menu.RunPlugIn(1, *document);
    const std::vector<int16_t> after = ReadAll(*document, before.size());
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(after[i], -before[i]) << i;
}

TEST_F(VstPlugInCommand, CancelLeavesTheDocumentAsItWas) {
    TVstPlugInMenu& menu = Scan({{Faulty("MonoOut"), "mono.so"}});
    const std::vector<int16_t> before = WriteRamp(*document, 5000, 2);
    Run(menu, [](QDialog& dialog) {
        dialog.findChild<QPushButton*>("btnCancel")->click();
        return dialog.result();
    });
    EXPECT_EQ(ReadAll(*document, before.size()), before);
    // Cancel must neither write to the store nor leave an undo step.
    EXPECT_FALSE(document->State().CanUndo());
}

// Without an editor of its own (or off X11) a plug-in gets the list editor: a row per
// parameter whose bar sets the parameter and shows its value.
TEST_F(VstPlugInCommand, GenericEditorsSetTheParameters) {
    // This system plug-in must be installed beforehand, so the test fails loudly if it is absent.
    const fs::path library = "/usr/lib/vst/MaFreeverb-vst.so";
    ASSERT_TRUE(fs::exists(library)) << library << " missing: run scripts/setup.sh";
    TVstPlugInMenu& menu = Scan({{library, "freeverb.so"}});
    TVstPlugIn& plugIn = *menu.Host().VstPlugIns()[0];
    Run(menu, [&](QDialog& dialog) {
        dialog.show();
        auto* panel = dialog.findChild<QWidget*>("vstPanel");
        EXPECT_EQ(panel->minimumHeight(), 4 * 16 + 4);
        // The dialog is the panel's 68 pixels plus 17 plus 41, 126 in all.
        EXPECT_EQ(dialog.height(), 4 * 16 + 4 + 17 + 41);
        auto* bar = panel->findChild<QScrollBar*>("ParamBar1");
        EXPECT_EQ(bar->maximum(), 1000);
        // The bar runs from 0 to 1000, so 250 must set parameter 1 to 0.25.
        bar->setValue(250);
        EXPECT_NEAR(plugIn.GetParameter(1), 0.25f, 1e-6);
        EXPECT_EQ(panel->findChild<QLabel*>("LbV1")->text().toStdString(),
                  ParamValueText(plugIn.GetParamDisplay(1), plugIn.GetParamLabel(1)));
        EXPECT_EQ(panel->findChild<QLabel*>("LbL1")->text().toStdString(), plugIn.GetParamName(1) + ":");
        return int(QDialog::Rejected);
    });

    plugIn.SetGUIStyle(gsOld);
    Run(menu, [&](QDialog& dialog) {
        dialog.show();
        auto* panel = dialog.findChild<QWidget*>("vstPanel");
        // The GUI style cannot change while a dialog is showing the plug-in; trying it throws
        // TError.
        EXPECT_THROW(plugIn.SetGUIStyle(gsList), TError);
        panel->findChild<QComboBox*>("ParamBox")->setCurrentIndex(2);
        // The combo picks parameter 2; the expected 0.4 for a slider value of 40 means the slider
        // is read as value / 100.
        panel->findChild<QSlider*>("ParamBar")->setValue(40);
        EXPECT_NEAR(plugIn.GetParameter(2), 0.4f, 1e-6);
        EXPECT_EQ(panel->findChild<QLabel*>("LbL")->text().toStdString(),
                  "Value: " + plugIn.GetParamDisplay(2) + plugIn.GetParamLabel(2));
        return int(QDialog::Rejected);
    });
}

// Through the sound server's null sink: Escape stops a playing preview first and
// cancels after.
TEST_F(VstPlugInCommand, EscapeStopsThePreviewAndThenCancels) {
    TVstPlugInMenu& menu = Scan({{Faulty("MonoOut"), "mono.so"}});
    // 200000 frames keep the preview playing well past the 150 ms wait.
    WriteRamp(*document, 200000, 2);
    bool stoppedAndOpen = false;
    Run(menu, [&](QDialog& dialog) {
        auto& vst = dynamic_cast<TfmVstPlugin&>(dialog);
        vst.show();
        vst.PreviewButton()->click();
        EXPECT_TRUE(vst.Previewing());
        EXPECT_EQ(vst.PreviewButton()->text(), "Stop");
        QTest::qWait(150);
        QTest::keyClick(&vst, Qt::Key_Escape);
        // The first Escape must stop playback yet leave the dialog open, with the button back to
        // "Preview"; the second Escape then closes it.
        stoppedAndOpen = !window.PreviewPlayer().Playing() && vst.isVisible() &&
                         vst.PreviewButton()->text() == "Preview";
        QTest::keyClick(&vst, Qt::Key_Escape);
        return vst.result();
    });
    EXPECT_TRUE(stoppedAndOpen);
    // A cancelled preview must not leave an undo step.
    EXPECT_FALSE(document->State().CanUndo());
}

// Under Qt's xcb platform (xvfb-run): the plug-in's own editor inside the dialog, sized
// by its rectangle and idled while open; closing it, then the plug-in, then the dialog
// ends without an X error.
TEST_F(VstPlugInCommand, XcbOwnEditorsAreEmbedded) {
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "runs under xvfb-run with QT_QPA_PLATFORM=xcb";
    for (const char* library : {"/usr/lib/vst/lsp-plugins/compressor-stereo.so", "/usr/lib/vst/3BandEQ-vst.so"}) {
        ASSERT_TRUE(fs::exists(library)) << library << " missing: run scripts/setup.sh";
        // Clears the previous iteration's copy, which copy_file would otherwise refuse to
        // overwrite.
        fs::remove_all(plugIns / "x.so");
        TVstPlugInMenu& menu = Scan({{library, "x.so"}});
        TVstPlugIn& plugIn = *menu.Host().VstPlugIns().at(0);
        bool editorWhenFreed = true;
        Run(menu, [&](QDialog& dialog) {
            dialog.show();
            // Gives the embedded editor 300 ms to appear before its visibility and rectangle are
            // checked.
            QTest::qWait(300);
            EXPECT_TRUE(plugIn.EditVisible) << library;
            const vst2::TRect rect = plugIn.EditGetRect();
            auto* panel = dialog.findChild<QWidget*>("vstPanel");
            // The panel's minimum size must equal the editor's rectangle, Right - Left by Bottom -
            // Top.
            EXPECT_EQ(panel->minimumWidth(), rect.Right - rect.Left) << library;
            EXPECT_EQ(panel->minimumHeight(), rect.Bottom - rect.Top) << library;
            QObject::connect(&dialog, &QObject::destroyed, [&] { editorWhenFreed = plugIn.EditVisible; });
            dynamic_cast<TfmVstPlugin&>(dialog).ApplyButton()->click();
            return dialog.result();
        });
        EXPECT_FALSE(editorWhenFreed) << library;
        EXPECT_TRUE(document->State().CanUndo()) << library;
        // Undoing after each library gives the next one the original samples.
        document->State().Undo();
    }
}

} // namespace
} // namespace tq::ui
