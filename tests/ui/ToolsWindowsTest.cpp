/*
 * Drives the frequency analyser dock and the recorder dialog through the main window's commands,
 * with a TAnsweringMachine answering their dialogs and messages. WriteTones fills a document with
 * two known sines, so the analyser's peaks and ranges can be checked against exact numbers. Choose
 * picks a combo entry the way a user would. The recorder tests need a sound server and are skipped
 * without one, and TempTakes counts take files in the temp folder to show that none is left
 * behind.
 */
#include "UiFixture.h"
#include "engine/shell/Settings.h"
#include "ui/document/TfmAudio.h"
#include "ui/recorder/TfmRecorder.h"
#include "ui/shell/TfmQuill.h"
#include "ui/tools/SpectrumChart.h"
#include "ui/tools/TfmFFT.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace tq::ui {
namespace {

// A stereo sine of 1000 Hz on the left and 3000 Hz on the right.
void WriteTones(TfmAudio& document, int64_t frames) {
    // The samples are interleaved: frame i's left sample sits at 2i and its right at 2i + 1. Each
    // is a sine of amplitude 12000 at a rate of 44100 Hz.
    std::vector<int16_t> samples(static_cast<size_t>(frames * 2));
    for (int64_t i = 0; i < frames; ++i)
        for (int channel : {0, 1})
            samples[static_cast<size_t>(i * 2 + channel)] = static_cast<int16_t>(
                std::lround(12000 * std::sin(2 * std::numbers::pi * (channel ? 3000 : 1000) * i / 44100.0)));
    document.Store()->SetPosition(0);
    // The size is given in bytes, two per int16 sample, and writing starts at the store's start.
    document.Store()->Write(samples.data(), static_cast<int64_t>(samples.size() * 2));
    document.State().RefreshDataInfo();
    document.State().SetCursor(0);
}

// setCurrentIndex does not emit activated, which Qt sends only when a user makes a choice. The
// signal is therefore emitted by hand for the code that listens to it.
void Choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
}

TEST(FrequencyAnalyser, DocksFollowsEditsAndCursorWhileAutoRefreshIsOnAndClosesWithTheLastDocument) {
    test::App();
    test::TAnsweringMachine user;
    TfmQuill window;
    window.show();
    TfmAudio* document = window.NewDocument(44100, 2);
    WriteTones(*document, 20000);
    window.RefreshCommands();
    window.Action("acFrequencyAnalyser")->trigger();
    TfmFFT* analyser = window.Analyser();
    ASSERT_TRUE(analyser->isVisible());
    EXPECT_FALSE(analyser->isFloating());
    EXPECT_EQ(window.dockWidgetArea(analyser), Qt::BottomDockWidgetArea);
    EXPECT_EQ(analyser->Document(), document);
    // The analyser takes 2048 frames starting at the cursor.
    EXPECT_EQ(analyser->RangeText(), "0 to 2048");
    // With 44100 / 2048 ≈ 21.53 Hz per step, 46 × 21.53 ≈ 990.5 stands for the 1000 Hz tone and
    // 139 × 21.53 ≈ 2993.1 for the 3000 Hz one.
    EXPECT_TRUE(analyser->NotesText(0).startsWith("Max: 990.5")) << analyser->NotesText(0).toStdString();
    EXPECT_TRUE(analyser->NotesText(1).startsWith("Max: 2993.1")) << analyser->NotesText(1).toStdString();
    EXPECT_TRUE(analyser->Chart(1)->isVisible()) << "a stereo document shows the right channel too";

    // A key that moves the cursor and an edit both re-plot.
    document->HandleKey(Qt::Key_End, Qt::NoModifier, false);
    // End puts the cursor at frame 20000, and the window still runs 2048 frames from there.
    EXPECT_EQ(analyser->RangeText(), "20000 to 22048");
    TSelRegion selection;
    selection.Exists = selection.Complete = true;
    selection.Start = 1000;
    selection.End = 5200;
    document->State().SetSelection(selection);
    document->State().MakeSelection(true);
    // The 4200-frame selection from 1000 to 5200 is plotted as 4096 frames from its start.
    EXPECT_EQ(analyser->RangeText(), "1000 to 5096");
    window.Action("acMute")->trigger();
    // Muting the selection re-plots it as silence.
    EXPECT_TRUE(analyser->NotesText(0).startsWith("Max: 0.0")) << analyser->NotesText(0).toStdString();

    // Without Auto Refresh only Refresh re-plots.
    auto* autoRefresh = analyser->findChild<QCheckBox*>("chkAutoRefresh");
    auto* refresh = analyser->findChild<QPushButton*>("btnRefresh");
    // Refresh stays disabled while Auto Refresh is on.
    EXPECT_FALSE(refresh->isEnabled());
    autoRefresh->setChecked(false);
    EXPECT_TRUE(refresh->isEnabled());
    document->HandleKey(Qt::Key_Home, Qt::NoModifier, false);
    // Home moves the cursor to 0, but the plot keeps the selection's range until Refresh is
    // clicked.
    EXPECT_EQ(analyser->RangeText(), "1000 to 5096");
    refresh->click();
    EXPECT_EQ(analyser->RangeText(), "0 to 2048");

    // The list's length, the axis and the style re-plot at once, Auto Refresh or not.
    Choose(analyser->findChild<QComboBox*>("cbNumSamples"), 0);
    // Entry 0 of the length list gives 128 frames.
    EXPECT_EQ(analyser->RangeText(), "0 to 128");
    Choose(analyser->findChild<QComboBox*>("cbBotAxis"), 1);
    EXPECT_TRUE(analyser->Chart(0)->Axis().Logarithmic());
    Choose(analyser->findChild<QComboBox*>("cbGraphStyle"), 2);
    // Graph style 2 draws 63 levels for this plot.
    EXPECT_EQ(analyser->Chart(0)->Channel().Levels.size(), 63u);

    // Closing asks whether to save, and this answer says No.
    user.Answers.push_back(QMessageBox::No); // do not save
    ASSERT_TRUE(window.CloseDocument(document));
    // A timer tick is needed after the last document closes before the analyser is hidden.
    window.TimerTick();
    EXPECT_FALSE(analyser->isVisible());
    // The choices made above are stored: length entry 0, axis 1, style 2, Auto Refresh off, and
    // docked.
    EXPECT_EQ(window.Settings().ReadInteger("FFT", "NumSamples", -1), 0);
    EXPECT_EQ(window.Settings().ReadInteger("FFT", "BotAxis", -1), 1);
    EXPECT_EQ(window.Settings().ReadInteger("FFT", "GraphStyle", -1), 2);
    EXPECT_FALSE(window.Settings().ReadBool("FFT", "AutoRefresh", true));
    EXPECT_TRUE(window.Settings().ReadBool("FFT", "Docked", false));
}

TEST(FrequencyAnalyser, AMonoDocumentHidesTheRightChartAndAnEmptySelectionPlotsNothing) {
    test::App();
    test::TAnsweringMachine user;
    TfmQuill window;
    window.show();
    TfmAudio* document = window.NewDocument(44100, 1);
    WriteTones(*document, 1000); // a mono document of 2000 frames
    window.RefreshCommands();
    window.Action("acFrequencyAnalyser")->trigger();
    TfmFFT* analyser = window.Analyser();
    EXPECT_FALSE(analyser->Chart(1)->isVisible());
    document->State().SetCursor(0);
    // Selecting from cursor 0 to the start gives an empty selection. The refresh then reports "0
    // to 1", a zero peak and no levels.
    document->State().SelectToStart();
    analyser->findChild<QPushButton*>("btnRefresh")->click();
    EXPECT_EQ(analyser->RangeText(), "0 to 1");
    EXPECT_TRUE(analyser->NotesText(0).startsWith("Max: 0.0"));
    EXPECT_TRUE(analyser->Chart(0)->Channel().Levels.empty());
    analyser->Chart(0)->grab(); // paints without a series
}

bool SoundServerAnswers() {
    // pactl exits with 0 only when it reaches a sound server, and all of its output is discarded.
    return std::system("pactl info >/dev/null 2>&1") == 0;
}

// Counts the entries in the temp folder whose names start with "Rec". Each match adds one through
// the bool.
int TempTakes() {
    int takes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Cfg().TempFolder))
        takes += entry.path().filename().string().starts_with("Rec");
    return takes;
}

TEST(Recorder, RecordsStopsAndInsertsTheTakeAtTheCursorAsOneUndoableStep) {
    if (!SoundServerAnswers())
        GTEST_SKIP() << "no sound server (scripts/sound-server.sh starts one)";
    test::App();
    test::TAnsweringMachine user;
    TfmQuill window;
    TfmAudio* document = window.NewDocument(22050, 2);
    WriteTones(*document, 3000);
    // The take goes in at frame 1000, inside the 3000 frames already written.
    document->State().SetCursor(1000);
    int64_t takeFrames = 0;
    user.DialogAnswers.push_back([&](QDialog& dialog) {
        auto& recorder = dynamic_cast<TfmRecorder&>(dialog);
        EXPECT_EQ(recorder.windowTitle(), "Recorder - " + document->Caption());
        EXPECT_EQ(recorder.StateText(), "Stoped");
        recorder.Record();
        EXPECT_EQ(recorder.StateText(), "Recording");
        recorder.PlayPause();
        EXPECT_EQ(recorder.StateText(), "Recording") << "Play is ignored while recording";
        // Records for 1.2 s, which the timer shows as 00:00:01.
        QTest::qWait(1200);
        recorder.Stop();
        EXPECT_EQ(recorder.StateText(), "Stoped");
        EXPECT_EQ(recorder.TimerText(), "00:00:01");
        takeFrames = recorder.Recorder()->TakeFrames();
        return QDialog::Accepted;
    });
    window.Action("acRecord")->trigger();
    EXPECT_EQ(user.Dialogs, QStringList({"TfmRecorder"}));
    // The take must exceed half a second at 22050 Hz, that is more than 11025 frames.
    ASSERT_GT(takeFrames, 11025);
    EXPECT_EQ(document->State().SampleCount(), 3000 + takeFrames);
    // There are two history entries, the starting state and the insertion, so a single Undo
    // removes the whole take.
    EXPECT_EQ(document->State().History().HistoryCount(), 2);
    EXPECT_TRUE(window.Action("acUndo")->isEnabled());
    window.Action("acUndo")->trigger();
    EXPECT_EQ(document->State().SampleCount(), 3000);
}

TEST(Recorder, ClosingWithoutATakeInsertsNothingAndNoDocumentRunsNewFirst) {
    if (!SoundServerAnswers())
        GTEST_SKIP() << "no sound server (scripts/sound-server.sh starts one)";
    test::App();
    test::TAnsweringMachine user;
    TfmQuill window;
    window.Action("acRecord")->trigger(); // New is cancelled: nothing more happens
    EXPECT_EQ(user.Dialogs, QStringList({"fmNewWindow"}));

    TfmAudio* document = window.NewDocument(8000, 1);
    // Counted first, so the check below can show that a rejected dialog leaves no new take file.
    const int takesBefore = TempTakes();
    user.DialogAnswers.push_back([](QDialog&) { return QDialog::Rejected; });
    window.Action("acRecord")->trigger();
    EXPECT_EQ(user.Dialogs.last(), "TfmRecorder");
    EXPECT_EQ(document->State().History().HistoryCount(), 1);
    EXPECT_EQ(TempTakes(), takesBefore) << "an empty take was left behind";

    // No take file can be made: the reason is shown and the dialog never opens.
    const std::filesystem::path temp = Cfg().TempFolder;
    // With the temp folder missing, no take file can be made. The real folder is restored right
    // after the trigger, so later code finds it.
    Cfg().TempFolder = temp / "missing";
    window.Action("acRecord")->trigger();
    Cfg().TempFolder = temp;
    EXPECT_EQ(user.Messages.size(), 1);
    // Only the earlier recorder dialog is counted, because this trigger showed a message and
    // opened none.
    EXPECT_EQ(user.Dialogs.count("TfmRecorder"), 1);
    EXPECT_EQ(document->State().History().HistoryCount(), 1);
}

} // namespace
} // namespace tq::ui
