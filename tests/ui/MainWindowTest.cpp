/*
 * Drives the main window and its dialogs through their public widgets: menus, toolbars and command
 * enabling, document windows in the MDI area, shortcuts, waveform drawing, the format, new-file
 * and preferences dialogs, and the single-instance hand-over. Each test sets up test::App() and
 * builds its own TfmQuill; documents come from NewDocument, and data is written straight into a
 * document's store before RefreshDataInfo and ZoomOutFull bring its state up to date. Enabled
 * states are read only after RefreshCommands, and processEvents is called after closes and clicks
 * before their effects are checked. Dialog answers and messages pass through
 * test::TAnsweringMachine.
 */
#include "engine/codec/WaveFormat.h"
#include "engine/edit/EditCommands.h"
#include "engine/shell/Settings.h"
#include "ui/codec/TfmFormatChooser.h"
#include "ui/document/TfmAudio.h"
#include "ui/document/WaveformRenderer.h"
#include "ui/document/WavePane.h"
#include "ui/shell/ProgramIcon.h"
#include "ui/shell/SingleInstance.h"
#include "ui/shell/TfmConfig.h"
#include "ui/shell/TfmNewWindow.h"
#include "ui/shell/TfmQuill.h"
#include "ui/shell/VolumeSlider.h"
#include "UiFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cmath>

namespace tq::ui {
namespace {

// The visible entries of a menu in order, separators as "-", and each caption cut before its first
// tab so only the text ahead of it is compared.
QStringList Captions(QMenu* menu) {
    QStringList captions;
    for (QAction* action : menu->actions())
        if (action->isVisible())
            captions << (action->isSeparator() ? "-" : action->text().split('\t').first());
    return captions;
}

TEST(MainWindow, MenusInOrderAndNoDocumentState) {
    test::App();
    TfmQuill window;
    QStringList top;
    for (QAction* action : window.menuBar()->actions())
        top << action->text();
    // The menu bar's top-level titles must appear in exactly this order; Captions then checks the
    // File and Control menus entry by entry.
    EXPECT_EQ(top, QStringList({"File", "Edit", "View", "Control", "Process", "VST plugins", "Tools", "Options",
                                "Window", "Help"}));
    EXPECT_EQ(Captions(window.Menu("File")),
              QStringList({"New...", "Open...", "Close", "Close All", "-", "Save", "Save as...", "-", "Exit"}));
    EXPECT_EQ(Captions(window.Menu("Control")),
              QStringList({"Play", "Play From Start", "Pause", "Stop", "Go to Start", "Rewind", "Fast Forward",
                           "Go to End", "-", "Record..."}));
    EXPECT_EQ(window.Action("acNew")->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(window.Action("acPasteInsert")->shortcut(), QKeySequence("Shift+Ins"));
    EXPECT_EQ(window.Action("acUndo")->data().toInt(), 1005);
    // With no document open, only the commands that need none (New, Open) are enabled; Save, Play
    // and the whole Filters menu are not.
    EXPECT_TRUE(window.Action("acNew")->isEnabled());
    EXPECT_TRUE(window.Action("acOpen")->isEnabled());
    EXPECT_FALSE(window.Action("acSave")->isEnabled());
    EXPECT_FALSE(window.Action("acPlay")->isEnabled());
    EXPECT_FALSE(window.Menu("Filters")->isEnabled());
}

TEST(MainWindow, TheVolumeSliderSetsTheEffectPreviewVolume) {
    test::App();
    TfmQuill window;
    // A gain of 0.1 is 10^(-20/20), matching the -20 dB; at 100 the gain is 1.0, that is 0 dB.
    window.VolumeSlider()->setValue(60); // -20 dB
    EXPECT_FLOAT_EQ(window.PreviewPlayer().Gain(), 0.1f);
    window.VolumeSlider()->setValue(100);
    EXPECT_FLOAT_EQ(window.PreviewPlayer().Gain(), 1.0f);
}

TEST(MainWindow, TheProgramIconOnTheWindowsAndTheVersionInTheAboutBox) {
    test::App();
    TfmQuill window;
    window.show();
    TfmAudio* document = window.NewDocument(8000, 1);
    // One rendered 32 px icon must match both the main window's and the document sub-window's
    // icon; a non-transparent centre pixel shows the picture was actually drawn.
    const QImage icon = ProgramIcon().pixmap(32, 32).toImage();
    ASSERT_FALSE(icon.isNull());
    EXPECT_NE(icon.pixelColor(16, 16).alpha(), 0) << "drawn from the SVG";
    EXPECT_EQ(window.windowIcon().pixmap(32, 32).toImage(), icon);
    EXPECT_EQ(document->parentWidget()->windowIcon().pixmap(32, 32).toImage(), icon);

    test::TAnsweringMachine user;
    QString version;
    QImage picture;
    // The answer reads the version label and the picture while the About dialog is open, then
    // returns Accepted.
    user.DialogAnswers = {[&](QDialog& about) {
        version = about.findChild<QLabel*>("lblVersion")->text();
        picture = about.findChild<QLabel*>("imgIcon")->pixmap().toImage();
        return int(QDialog::Accepted);
    }};
    window.Action("mmiAbout")->trigger();
    EXPECT_EQ(user.Dialogs, QStringList({"fmAbout"}));
    // TQ_VERSION is a string literal joined at compile time to "Version ".
    EXPECT_EQ(version, "Version " TQ_VERSION);
    EXPECT_EQ(picture, ProgramIcon().pixmap(64, 64).toImage());
}

TEST(MainWindow, EveryToolbarButtonHasAPictureThatGreysOutWhenDisabled) {
    test::App();
    TfmQuill window;
    // For each toolbar, every non-separator action needs an icon whose Disabled rendering differs
    // from its Normal one; the loop below requires every disabled pixel to be grey (saturation 0)
    // with alpha no higher than 110.
    for (const char* name : {"tbFile", "tbEdit", "tbView", "tbTools", "tbControl"}) {
        for (QAction* action : window.Toolbar(name)->actions()) {
            if (action->isSeparator())
                continue;
            const std::string command = action->objectName().toStdString();
            ASSERT_FALSE(action->icon().isNull()) << command;
            const QImage normal = action->icon().pixmap(20, QIcon::Normal).toImage();
            const QImage disabled = action->icon().pixmap(20, QIcon::Disabled).toImage();
            EXPECT_NE(normal, disabled) << command;
            // The disabled look is faint grey: no pixel keeps a colour or full strength.
            for (int y = 0; y < disabled.height(); ++y)
                for (int x = 0; x < disabled.width(); ++x) {
                    const QColor pixel = disabled.pixelColor(x, y);
                    ASSERT_LE(pixel.alpha(), 110) << command;
                    ASSERT_EQ(pixel.saturation(), 0) << command;
                }
        }
    }
}

TEST(MainWindow, CommandsFollowTheDocumentSelectionAndClose) {
    test::App();
    TfmQuill window;
    window.show();
    // An empty stereo document at 8000 Hz; status panels 1 and 2 show its channels and its rate.
    TfmAudio* document = window.NewDocument(8000, 2);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->Caption(), "Untitled 1");
    window.RefreshCommands();
    EXPECT_TRUE(window.Action("acClose")->isEnabled());
    EXPECT_FALSE(window.Action("acConvertMono")->isEnabled()); // nothing to convert yet
    EXPECT_FALSE(window.Action("acCopy")->isEnabled());
    EXPECT_EQ(window.StatusPanel(1)->text(), "Stereo");
    EXPECT_EQ(window.StatusPanel(2)->text(), "8000 Hz");

    // A second new document takes the next free number.
    TfmAudio* second = window.NewDocument(44100, 1);
    EXPECT_EQ(second->Caption(), "Untitled 2");
    EXPECT_TRUE(window.CloseDocument(second)); // empty: no question
    EXPECT_TRUE(window.CloseDocument(document));
    // Lets the closes finish before commands are refreshed and the document list is read.
    QCoreApplication::processEvents();
    window.RefreshCommands();
    EXPECT_TRUE(window.Documents().isEmpty());
    EXPECT_FALSE(window.Action("acClose")->isEnabled());
}

TEST(MainWindow, TheWindowMenuEntryOfAnotherDocumentBringsItBack) {
    test::App();
    TfmQuill window;
    window.resize(900, 600);
    window.show();
    TfmAudio* first = window.NewDocument(8000, 1);
    TfmAudio* second = window.NewDocument(8000, 2);
    // The newest document is active; minimising the first means its Window-menu entry has to
    // restore it as well as activate it.
    ASSERT_EQ(window.ActiveDocument(), second);
    first->parentWidget()->showMinimized();
    QMenu* menu = window.Menu("Window");
    // Window-menu entries are found by the document's ComponentName followed by "mmi".
    const auto entry = [menu](TfmAudio* document) {
        return menu->findChild<QAction*>(document->ComponentName() + "mmi");
    };
    // QPointer goes null if the action is deleted, so the check after the click catches an entry
    // destroyed by its own click.
    QPointer<QAction> clicked = entry(first);
    ASSERT_TRUE(clicked);

    // The menu is shown and waited for so the mouse click lands on the entry's real geometry.
    menu->popup(window.mapToGlobal(QPoint(50, 50)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(clicked).center());
    QCoreApplication::processEvents();

    EXPECT_EQ(window.ActiveDocument(), first);
    EXPECT_FALSE(first->parentWidget()->isMinimized());
    ASSERT_TRUE(clicked) << "the clicked entry outlives its click";
    EXPECT_TRUE(clicked->isChecked());
    // Only the active document's entry is checked.
    EXPECT_FALSE(entry(second)->isChecked());
    EXPECT_TRUE(window.CloseDocument(second));
    QCoreApplication::processEvents();
    // With the second document closed, the captions after the first seven visible entries are just
    // the first document's caption.
    EXPECT_EQ(Captions(menu).mid(7), QStringList({first->Caption()}));
}

// Every key sequence that more than one enabled action answers to while the focus is in
// `inside`: the window's own shortcuts and those kept to a widget that holds `inside`.
QString SharedShortcuts(QWidget& window, QWidget* inside) {
    // Window and Application shortcuts always count; a WidgetShortcut counts only when attached to
    // `inside` itself; any other context counts when attached to `inside` or to one of its
    // ancestors.
    const auto live = [inside](QAction* action) {
        if (!action->isEnabled() || !action->isVisible())
            return false;
        if (action->shortcutContext() == Qt::WindowShortcut || action->shortcutContext() == Qt::ApplicationShortcut)
            return true;
        if (action->shortcutContext() == Qt::WidgetShortcut)
            return action->associatedObjects().contains(inside);
        for (QObject* object : action->associatedObjects())
            if (auto* widget = qobject_cast<QWidget*>(object); widget && (widget == inside || widget->isAncestorOf(inside)))
                return true;
        return false;
    };
    // Maps each key's text to the texts of the actions answering to it; two live actions on Ctrl+W
    // would give "Ctrl+W: A, B".
    QMap<QString, QStringList> owners;
    for (QAction* action : window.findChildren<QAction*>())
        if (live(action))
            for (const QKeySequence& key : action->shortcuts())
                owners[key.toString()] << action->text();
    QStringList shared;
    for (auto it = owners.begin(); it != owners.end(); ++it)
        if (it.value().size() > 1)
            shared << it.key() + ": " + it.value().join(", ");
    // Entries are joined with "; ", so the result is empty when no key is shared.
    return shared.join("; ");
}

TEST(MainWindow, CtrlWClosesTheActiveDocumentAndNoShortcutIsClaimedTwice) {
    test::App();
    TfmQuill window;
    window.resize(900, 600);
    window.show();
    // Activating the window and waiting for it lets window-context shortcuts fire on the key click
    // below.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.NewDocument(8000, 1);
    TfmAudio* second = window.NewDocument(8000, 1);
    window.RefreshCommands();
    for (TfmAudio* document : window.Documents())
        EXPECT_EQ(SharedShortcuts(window, document->Pane(0)).toStdString(), "");

    second->Pane(0)->setFocus();
    // Ctrl+W sent to the focused pane of the second document must close exactly one of the two.
    QTest::keyClick(second->Pane(0), Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.Documents().size(), 1);
}

TEST(MainWindow, DocumentWindowDrawsSelectionOverTheFocusedPane) {
    test::App();
    TfmQuill window;
    window.resize(900, 600);
    window.show();
    TfmAudio* document = window.NewDocument(8000, 1);
    ASSERT_NE(document, nullptr);
    // Give the empty document one second of silence through the engine's insert.
    {
        // 8000 zero int16 samples are 16000 bytes, one second of mono at 8000 Hz; Write takes a
        // byte count, and RefreshDataInfo then makes the state see the new data.
        TtqFileStream* store = document->Store();
        std::vector<int16_t> silence(8000, 0);
        store->SetPosition(0);
        store->Write(silence.data(), 16000);
        document->State().RefreshDataInfo();
        document->State().ZoomOutFull();
    }
    window.RefreshCommands();
    // A mono document with data can go to stereo but not to mono, and Copy waits for a selection.
    EXPECT_TRUE(window.Action("acConvertStereo")->isEnabled());
    EXPECT_FALSE(window.Action("acConvertMono")->isEnabled());
    EXPECT_FALSE(window.Action("acCopy")->isEnabled());
    document->State().SelectAll();
    window.RefreshCommands();
    EXPECT_TRUE(window.Action("acCopy")->isEnabled());
    // ComposedPane(0) is the first pane with the selection drawn over the waveform.
    const QImage pane = document->ComposedPane(0);
    ASSERT_FALSE(pane.isNull());
    // Blue OR black = blue; blue OR the lime trace = cyan.
    EXPECT_EQ(pane.pixelColor(pane.width() / 2, 5), kSelectionColour);
    EXPECT_EQ(pane.pixelColor(pane.width() / 2, pane.height() / 2), QColor(0, 255, 255));

}

TEST(MainWindow, NewDocumentWindowsStayInsideTheDocumentArea) {
    test::App();
    TfmQuill window;
    window.resize(900, 600);
    window.show();
    // Each of four new windows must lie fully inside the viewport, be at least 350 wide and start
    // at its own height, with neither scroll bar shown.
    QMdiArea* area = window.findChild<QMdiArea*>();
    for (int i = 0; i < 4; ++i)
        window.NewDocument(8000, 1);
    QSet<int> tops;
    for (QMdiSubWindow* sub : area->subWindowList()) {
        EXPECT_TRUE(area->viewport()->rect().contains(sub->geometry())) << sub->windowTitle().toStdString();
        EXPECT_GE(sub->width(), 350);
        tops << sub->y();
    }
    EXPECT_EQ(tops.size(), 4) << "each new window a step further down";
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
}

TEST(MainWindow, TilingHorizontallyStacksTheWindowsAndVerticallyLinesThemUp) {
    test::App();
    TfmQuill window;
    window.resize(1500, 800);
    window.show();
    QMdiArea* area = window.findChild<QMdiArea*>();
    for (int i = 0; i < 3; ++i)
        window.NewDocument(8000, 1);
    // Tiles are cut in integer steps so the last takes the remainder: for a height of 601, rows
    // span 0-200, 200-400 and 400-601, the last being 201 high; vertical tiling splits widths the
    // same way.
    const QSize room = area->viewport()->size();
    window.Action("mmiTileHorizontally")->trigger();
    QList<QRect> tiles;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
        tiles << sub->geometry();
    EXPECT_EQ(tiles, QList<QRect>({QRect(0, 0, room.width(), room.height() / 3),
                                   QRect(0, room.height() / 3, room.width(), room.height() * 2 / 3 - room.height() / 3),
                                   QRect(0, room.height() * 2 / 3, room.width(), room.height() - room.height() * 2 / 3)}));
    window.Action("mmiTileVertically")->trigger();
    tiles.clear();
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
        tiles << sub->geometry();
    EXPECT_EQ(tiles, QList<QRect>({QRect(0, 0, room.width() / 3, room.height()),
                                   QRect(room.width() / 3, 0, room.width() * 2 / 3 - room.width() / 3, room.height()),
                                   QRect(room.width() * 2 / 3, 0, room.width() - room.width() * 2 / 3, room.height())}));
}

TEST(MainWindow, AnEditIsDrawnEvenWhereEarlierDrawingsKeptSamples) {
    test::App();
    TfmQuill window;
    window.resize(900, 600);
    window.show();
    // Cfg() is shared by every test, so the old accuracy is kept and put back at the end.
    const int32_t accuracy = Cfg().DisplayAccuracy;
    Cfg().DisplayAccuracy = 1; // sparse reads from 2^20 frames on, which the window keeps
    TfmAudio* document = window.NewDocument(8000, 1);
    ASSERT_NE(document, nullptr);
    // 2^21 frames of 24000, twice the 2^20 named above; the store takes the length in bytes, hence
    // the factor of 2.
    const std::vector<int16_t> loud(1 << 21, 24000);
    document->Store()->SetPosition(0);
    document->Store()->Write(loud.data(), static_cast<int64_t>(loud.size() * 2));
    document->State().RefreshDataInfo();
    document->State().ZoomOutFull();
    // The trace row is half the height less 24000 scaled over the 16-bit span of 65536: for a 200
    // px pane, 24000 × 200 / 65536 ≈ 73.2 rounds to 73, giving row 27.
    const auto tracedNearTop = [document] {
        const QImage& pane = document->CleanPicture(0);
        const int y = pane.height() / 2 - static_cast<int>(std::nearbyint(24000.0 * pane.height() / 65536));
        return pane.pixelColor(pane.width() / 3, y) == kWaveColour;
    };
    EXPECT_TRUE(tracedNearTop());
    document->State().SelectAll();
    // Muting everything must clear that row and undo must restore it, showing the clean picture is
    // redrawn from the changed samples.
    ASSERT_TRUE(MuteCommand(document->State()));
    EXPECT_FALSE(tracedNearTop()) << "the muted samples are read anew";
    ASSERT_TRUE(document->State().Undo());
    EXPECT_TRUE(tracedNearTop());
    Cfg().DisplayAccuracy = accuracy;
}

TEST(Dialogs, TheFormatChooserKeepsRateAndChannelsAcrossFormats) {
    test::App();
    TfmFormatChooser chooser("Select a format");
    // Switching formats keeps rate and channels while the new format offers them; when it cannot,
    // as with GSM 6.10, the attributes move to what it allows and Chosen reports that rate.
    chooser.Select(PcmFormat(2, 44100));
    EXPECT_EQ(chooser.FormatBox()->currentText(), "PCM 16 bit");
    EXPECT_EQ(chooser.AttributesBox()->currentText(), "44100 Hz, Stereo");
    chooser.FormatBox()->setCurrentText("IMA ADPCM");
    EXPECT_EQ(chooser.AttributesBox()->currentText(), "44100 Hz, Stereo");
    chooser.FormatBox()->setCurrentText("GSM 6.10"); // 8000 Hz mono only
    EXPECT_EQ(chooser.AttributesBox()->currentText(), "8000 Hz, Mono");
    const auto chosen = chooser.Chosen();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->SamplesPerSec(), 8000u);
}

TEST(Dialogs, NewAudioFileAcceptsOnlyWholeRatesInRange) {
    test::App();
    test::TTempDir dir;
    TIniFile ini(dir / "t.ini");
    {
        // A fresh ini shows the dialog's defaults.
        TfmNewWindow fresh(ini);
        EXPECT_EQ(fresh.RateBox()->currentText(), "32000"); // position 4 by default
        EXPECT_EQ(fresh.ChannelsBox()->currentText(), "Mono");
    }
    // Each text is tried in a fresh dialog; only whole numbers from 1000 to 768000 inclusive are
    // accepted, and the rest are refused with one message: "999" and "768001" fall just outside,
    // "44.1" is not whole.
    for (const auto& [text, accepted] : std::vector<std::pair<QString, bool>>{
             {"0", false}, {"-8000", false}, {"999", false}, {"768001", false}, {"44.1", false}, {"abc", false},
             {"1000", true}, {"22050", true}, {"768000", true}}) {
        test::TAnsweringMachine user;
        TfmNewWindow dialog(ini);
        dialog.RateBox()->setEditText(text);
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, accepted) << text.toStdString();
        EXPECT_EQ(user.Messages, accepted ? QStringList() : QStringList({"Allowable values 1000-768000"}))
            << text.toStdString();
        if (accepted) {
            EXPECT_EQ(dialog.SampleRate(), text.toInt());
        }
    }
    // The ini stores combo indexes, so sRate reads 5 and channels 1 rather than a rate or a
    // channel count.
    TfmNewWindow dialog(ini);
    dialog.RateBox()->setCurrentIndex(5);
    dialog.ChannelsBox()->setCurrentIndex(1);
    dialog.accept();
    EXPECT_EQ(ini.ReadInteger("NewWindow", "sRate", -1), 5);
    EXPECT_EQ(ini.ReadInteger("NewWindow", "channels", -1), 1);
}

TEST(Dialogs, PreferencesWriteTheirKeysAndCancelReloads) {
    test::App();
    test::TTempDir dir;
    TIniFile ini(dir / "t.ini");
    // Written before the dialog is built; building it loads the file into Cfg(), which is why
    // DisplayAccuracy is 64 straight away.
    ini.WriteInteger("Config", "dispAccuracy", 64);
    TSettingsContext context;
    context.OutputDevices = {"Primary Sound Driver", "Speakers"};
    context.CaptureDevices = {"Primary Sound Capture Driver", "Line In (USB)"};
    TfmConfig dialog(ini, context);
    EXPECT_EQ(Cfg().DisplayAccuracy, 64);
    EXPECT_EQ(Cfg().RecorderDevice, 1);
    // 64 is not among the offered choices, so the box keeps 32, and accepting writes 32 back over
    // the 64.
    dialog.FillFromConfig();
    EXPECT_EQ(dialog.DisplayAccuracy()->currentText(), "32"); // 64 is not offered: previous choice
    dialog.LogEvents()->setChecked(false);
    // Unchecking LogEvents disables StrictLogging immediately.
    EXPECT_FALSE(dialog.StrictLogging()->isEnabled());
    dialog.ZoomAtCursor()->setChecked(false);
    dialog.ToolbarBox(2)->setChecked(false);
    dialog.accept();
    // Zoom-at-cursor unchecked is stored as ZoomMethod 1, and toolbar box 2 as
    // ToolbarstbView/Visible false.
    EXPECT_EQ(ini.ReadInteger("Config", "ZoomMethod", -1), 1);
    EXPECT_EQ(ini.ReadInteger("Config", "dispAccuracy", -1), 32);
    EXPECT_FALSE(ini.ReadBool("Config", "logEvents", true));
    EXPECT_FALSE(ini.ReadBool("ToolbarstbView", "Visible", true));
    EXPECT_EQ(ini.ReadInteger("Recorder", "Device", -1), 1);

    Cfg().ZoomCentre = 0; // a change the file does not hold
    // Rejecting reloads Cfg() from the ini, so ZoomCentre returns to the file's value of 1.
    dialog.reject();
    EXPECT_EQ(Cfg().ZoomCentre, 1);
}

TEST(SingleInstance, HandedOverFilesBringTheWindowBackInTheStateItHad) {
    test::App();
    TfmQuill window;
    window.showMaximized();
    // OpenFiles with an empty list still restores the window: maximised stays maximised, maximised
    // plus minimised returns to maximised, and a plain minimise returns to normal.
    window.OpenFiles({});
    EXPECT_TRUE(window.isMaximized());
    window.setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
    window.OpenFiles({});
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isMaximized());
    window.showNormal();
    window.showMinimized();
    window.OpenFiles({});
    EXPECT_FALSE(window.isMinimized());
    EXPECT_FALSE(window.isMaximized());
}

TEST(SingleInstance, ASecondStartHandsItsFilesToTheFirst) {
    test::App();
    // The process id in the name keeps concurrent test runs from meeting each other.
    const QString name = QString("tq-test-%1").arg(QCoreApplication::applicationPid());
    TSingleInstance first(name);
    ASSERT_TRUE(first.Listen());
    TSingleInstance second(name);
    // The name is taken by the first instance, so a second Listen fails.
    EXPECT_FALSE(second.Listen());
    QSignalSpy received(&first, &TSingleInstance::FilesReceived);
    // The files are sent to the listener, which emits FilesReceived; the spy waits up to 3 s, and
    // the path with a space must arrive intact.
    EXPECT_TRUE(TSingleInstance::HandOver(name, {"/music/a b.wav", "/music/c.wav"}));
    ASSERT_TRUE(received.wait(3000));
    EXPECT_EQ(received.first().first().toStringList(), QStringList({"/music/a b.wav", "/music/c.wav"}));
    // With nobody listening under that name, HandOver reports failure.
    EXPECT_FALSE(TSingleInstance::HandOver(name + "-nobody", {}));
}

} // namespace
} // namespace tq::ui
