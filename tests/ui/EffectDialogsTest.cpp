// The effect dialogs over the effect list: track bars from the descriptors, their
// settings, Reset, presets, Escape, and the Effects commands that run them.
#include "engine/audio/PreviewPlayer.h"
#include "engine/effects/EffectKinds.h"
#include "engine/effects/Dsp.h"
#include "engine/effects/EffectPreview.h"
#include "engine/effects/Volume.h"
#include "engine/shell/IniFile.h"
#include "ui/document/TfmAudio.h"
#include "ui/effects/EffectDialogs.h"
#include "ui/effects/LabelledTrackBar.h"
#include "ui/effects/TfmEqualizer.h"
#include "ui/effects/TfmResampling.h"
#include "ui/effects/TfmVolume.h"
#include "ui/shell/CommandTable.h"
#include "ui/shell/TfmQuill.h"
#include "UiFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QProgressBar>
#include <QTimer>

#include <gtest/gtest.h>
#include <optional>

namespace tq::ui {
namespace {

// Looks an effect kind up by its command-line name; a name that is not found is recorded as a test
// failure that names it.
const TEffectKind& Kind(const char* cliName) {
    const TEffectKind* kind = FindEffectKind(cliName);
    EXPECT_NE(kind, nullptr) << cliName;
    return *kind;
}

// A ramp of frames × channels values from -12000 upwards in steps of 7.
std::vector<int16_t> WriteRamp(TfmAudio& document, int64_t frames, int channels) {
    // Fills the store from position 0 with interleaved 16-bit values and refreshes the state so
    // its sample count covers them. The byte count is twice the value count, two bytes per
    // int16_t. For 1000 mono frames the last value is -12000 + 7 * 999 = -5007. The values are
    // returned so tests can compare against them.
    std::vector<int16_t> samples(static_cast<size_t>(frames * channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(-12000 + 7 * static_cast<int>(i));
    document.Store()->SetPosition(0);
    document.Store()->Write(samples.data(), static_cast<int64_t>(samples.size() * 2));
    document.State().RefreshDataInfo();
    return samples;
}

// Reads back count values from position 0. Count is in values, not frames, so a stereo document
// needs frames * 2. The byte count is doubled as in WriteRamp.
std::vector<int16_t> ReadAll(TfmAudio& document, size_t count) {
    std::vector<int16_t> samples(count);
    document.Store()->SetPosition(0);
    document.Store()->Read(samples.data(), static_cast<int64_t>(count * 2));
    return samples;
}

TEST(LabelledTrackBar, TheCaptionShowsThePositionThroughItsDivisor) {
    test::App();
    struct TCase {
        const char* caption;
        int divisor;
        int position;
        const char* expected;
    };
    // Each case shows the position divided by its divisor in the <pos> place, with no trailing
    // zeros. For example, 205 / 10 gives 20.5 and -2000 / 100 gives -20.
    const TCase cases[] = {
        {"Volume (percentage): <pos>", 1, 150, "Volume (percentage): 150"},
        {"Delay time: <pos> ms", 10, 205, "Delay time: 20.5 ms"},
        {"Echo factor: <pos>%", 100, 20, "Echo factor: 0.2%"},
        {"Threshold: <pos> db", 100, -2000, "Threshold: -20 db"},
    };
    for (const TCase& c : cases) {
        // The range -10000..10000 holds every case's position, so none of them is clamped.
        TLabelledTrackBar bar("tbar", c.caption, -10000, 10000, c.divisor);
        bar.SetPosition(c.position);
        EXPECT_EQ(bar.Caption(), c.expected);
    }
    TLabelledTrackBar feedback("tbFeedback", "Feedback: <pos>", 0, 100);
    // A caption rule replaces the template's division: position 30 becomes 2 * 30 - 100 = -40.
    feedback.SetCaptionRule([](int position) { return QString("Feedback: %1%").arg(2 * position - 100); });
    feedback.SetPosition(30);
    EXPECT_EQ(feedback.Caption(), "Feedback: -40%");
}

// Each test gets a fresh main window with one mono 8000 Hz document holding a 1000-frame ramp, and
// a volume effect created at position 100.
class EffectDialog : public ::testing::Test {
protected:
    EffectDialog() {
        document = window.NewDocument(8000, 1);
        WriteRamp(*document, 1000, 1);
        effect = CreateEffect(Kind("volume"), document->State(), window.Dsp(), {100});
    }
    // Reads the effect's current percentage. The dynamic_cast on a reference throws std::bad_cast
    // if the volume kind created some other class.
    float Percent() const { return dynamic_cast<TVolume&>(*effect).Percent; }

    // Members are built in declaration order and the window below is a widget, so the application
    // must be initialised in this first member.
    QApplication& app = test::App(); // before any widget
    test::TTempDir dir;
    TfmQuill window;
    TfmAudio* document = nullptr;
    std::unique_ptr<TRangeEffect> effect;
};

TEST_F(EffectDialog, PositionsComeFromTheSettingsAndGoToTheEffectAtOnce) {
    TIniFile ini(dir / "t.ini");
    {
        // Over an empty ini the dialog shows the kind's default, 100, and sits at (300, 200). With
        // a null preview player, the Preview button stays hidden.
        TfmVolume fresh(Kind("volume"), *effect, ini, nullptr);
        EXPECT_EQ(fresh.objectName(), "fmVolume");
        EXPECT_EQ(fresh.TrackBar(0)->objectName(), "Vol");
        EXPECT_EQ(fresh.TrackBar(0)->Position(), 100);
        EXPECT_EQ(fresh.TrackBar(0)->Caption(), "Volume (percentage): 100");
        EXPECT_EQ(fresh.pos(), QPoint(300, 200));
        EXPECT_FALSE(fresh.PreviewButton()->isVisibleTo(&fresh)) << "no player, no preview";
    }
    // Values are stored under the kind's section, keyed by the track bar's object name and by Top
    // and Left. The dialog reads them when it opens.
    ini.WriteInteger("Volume", "Vol", 250);
    ini.WriteInteger("Volume", "Top", 120);
    ini.WriteInteger("Volume", "Left", 140);
    TfmVolume dialog(Kind("volume"), *effect, ini, nullptr);
    EXPECT_EQ(dialog.pos(), QPoint(140, 120));
    EXPECT_EQ(Percent(), 250.0f) << "opening hands the stored value to the effect";

    // Moving the slider reaches the effect at once, before any Ok.
    dialog.TrackBar(0)->Slider()->setValue(60);
    EXPECT_EQ(Percent(), 60.0f);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test emits it to load preset 1. That preset sets 400.
    dialog.Presets()->setCurrentIndex(1);
    emit dialog.Presets()->activated(1);
    EXPECT_EQ(dialog.TrackBar(0)->Position(), 400);
    EXPECT_EQ(Percent(), 400.0f);
    // Reset returns the bar to the kind's default of 100 and hands that value to the effect as
    // well.
    dialog.ResetButton()->click();
    EXPECT_EQ(dialog.TrackBar(0)->Position(), 100);
    EXPECT_EQ(Percent(), 100.0f);

    // Cancel still writes the position and the dialog's place back to the ini, as the last three
    // checks show.
    dialog.TrackBar(0)->SetPosition(35);
    dialog.move(150, 130);
    dialog.CancelButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(ini.ReadInteger("Volume", "Vol", 0), 35) << "kept whatever the result";
    EXPECT_EQ(ini.ReadInteger("Volume", "Top", 0), 130);
    EXPECT_EQ(ini.ReadInteger("Volume", "Left", 0), 150);
}

TEST_F(EffectDialog, AStoredValueOutsideTheRangeIsClampedToIt) {
    TIniFile ini(dir / "t.ini");
    // 9999 is above the volume bar's top of 400, the value preset 1 also gives. The base dialog
    // clamps it before handing it to the effect.
    ini.WriteInteger("Volume", "Vol", 9999);
    TfmEffect dialog(Kind("volume"), *effect, ini, nullptr);
    EXPECT_EQ(dialog.TrackBar(0)->Position(), 400);
    EXPECT_EQ(Percent(), 400.0f);
}

TEST_F(EffectDialog, EscapeWithoutAPreviewCancelsAndWithAModifierDoesNot) {
    TIniFile ini(dir / "t.ini");
    TfmEffect dialog(Kind("volume"), *effect, ini, nullptr);
    dialog.show();
    // With Shift held, Escape leaves the dialog open. Plain Escape rejects it when no preview
    // plays.
    QTest::keyClick(&dialog, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(EffectDialog, EnterClicksOkInTheEchoDialogOnly) {
    TIniFile ini(dir / "t.ini");
    // Return accepts only the echo dialog. The volume dialog stays visible, and its result keeps
    // QDialog's initial value, Rejected.
    for (const char* name : {"echo", "volume"}) {
        SCOPED_TRACE(name);
        // Each kind gets its own effect built from its default positions.
        const auto shown = CreateEffect(Kind(name), document->State(), window.Dsp(), DefaultPositions(Kind(name)));
        // No preview player is passed and the rate is 8000, the document's rate.
        const auto dialog = MakeEffectDialog(Kind(name), *shown, ini, nullptr, window.Dsp(), 8000, nullptr);
        dialog->show();
        QTest::keyClick(dialog.get(), Qt::Key_Return);
        const bool echo = std::string(name) == "echo";
        EXPECT_EQ(dialog->isVisible(), !echo);
        EXPECT_EQ(dialog->result(), echo ? QDialog::Accepted : QDialog::Rejected);
    }
}

// Runs a command of the main window with the user's answer to its dialog.
void RunCommand(TfmQuill& window, const char* name, test::TAnsweringMachine::TDialogAnswer answer = {}) {
    // A null answer queues nothing, so the machine's own reply handles the dialog; in these tests
    // that reply cancels. The dynamic_cast throws std::bad_cast unless Prompts() is a
    // TAnsweringMachine, so callers create one first.
    if (answer)
        dynamic_cast<test::TAnsweringMachine&>(Prompts()).DialogAnswers.push_back(answer);
    // The checks after each call rely on the command, its dialog included, having finished when
    // trigger returns.
    window.Action(name)->trigger();
}

TEST(EffectCommands, OkAppliesTheDialogValuesAndTheEffectUndoesAndRedoes) {
    test::App();
    test::TAnsweringMachine user;
    TfmQuill window;
    TfmAudio* document = window.NewDocument(8000, 1);
    const std::vector<int16_t> before = WriteRamp(*document, 3000, 1);
    window.RefreshCommands();
    QString title;
    // The answer sets 50 and clicks Ok, then returns the dialog's result as exec would.
    RunCommand(window, "acVolume", [&title](QDialog& dialog) {
        title = dialog.windowTitle();
        auto& volume = dynamic_cast<TfmEffect&>(dialog);
        volume.TrackBar(0)->SetPosition(50);
        volume.OkButton()->click();
        return dialog.result();
    });
    EXPECT_EQ(user.Dialogs, QStringList({"fmVolume"}));
    // The title is the kind's "Volume - " prefix followed by the document caption.
    EXPECT_EQ(title, "Volume - " + document->Caption());
    // Expected values are each value times 0.5, rounded by lrint. -12000 gives -6000. The odd
    // -11993 gives -5996.5, which rounds to the even -5996 under the default rounding mode.
    std::vector<int16_t> halved(before.size());
    for (size_t i = 0; i < before.size(); ++i)
        halved[i] = static_cast<int16_t>(std::lrint(before[i] * 0.5f));
    const std::vector<int16_t> applied = ReadAll(*document, before.size());
    EXPECT_EQ(applied, halved);
    // Undo restores the ramp and Redo reapplies the halved values, so the history holds the effect
    // as one step.
    ASSERT_TRUE(document->State().Undo());
    EXPECT_EQ(ReadAll(*document, before.size()), before);
    ASSERT_TRUE(document->State().Redo());
    EXPECT_EQ(ReadAll(*document, before.size()), applied);
}

TEST(EffectCommands, CancelChangesNothingAndCommandsWithoutADialogRunAtOnce) {
    test::App();
    test::TAnsweringMachine user;
    TfmQuill window;
    TfmAudio* document = window.NewDocument(8000, 1);
    const std::vector<int16_t> before = WriteRamp(*document, 500, 1);
    window.RefreshCommands();
    RunCommand(window, "acVolume"); // the machine cancels
    EXPECT_EQ(ReadAll(*document, before.size()), before);
    // A count of 1 is what a document shows before any edit, so the cancelled command added no
    // entry.
    EXPECT_EQ(document->State().History().HistoryCount(), 1);

    // Invert opens no dialog and negates every value at once. For 500 frames the ramp stays within
    // -12000..-8507, so negating it stays in range.
    RunCommand(window, "acInvert");
    std::vector<int16_t> negated(before.size());
    for (size_t i = 0; i < before.size(); ++i)
        negated[i] = static_cast<int16_t>(-before[i]);
    EXPECT_EQ(ReadAll(*document, before.size()), negated);
    EXPECT_EQ(user.Dialogs, QStringList({"fmVolume"}));

    // Noise removal shows only the under-construction message, with no dialog.
    RunCommand(window, "acNoiseRemoval");
    EXPECT_EQ(user.Messages, QStringList({kUnderConstruction}));
}

// A long Apply lets windows repaint between blocks: meanwhile the whole application,
// the main window included, shows the wait cursor, and afterwards its own again.
// The wait cursor and the window's progress bar are shown while a long Apply runs, and both
// go when it ends (the last block steps no progress, so the end of the step hides the bar).
TEST(EffectCommands, ALongApplyShowsTheWaitCursorAndProgressUntilItEnds) {
    test::App();
    test::TAnsweringMachine user;
    TfmQuill window;
    TfmAudio* document = window.NewDocument(44100, 1);
    // 200 effect blocks make Apply long enough that it lets the event loop run between blocks.
    WriteRamp(*document, 200 * TEffectPreview::kEffectBlockFrames, 1);
    window.RefreshCommands();
    const auto* bar = document->findChild<QProgressBar*>("pBar");
    ASSERT_NE(bar, nullptr);
    std::optional<Qt::CursorShape> during;
    bool barShown = false;
    // A zero-delay timer fires only when the event loop runs, which happens between Apply's
    // blocks. At that moment it records the override cursor's shape and whether the bar is shown.
    QTimer::singleShot(0, &window, [&] {
        if (const QCursor* cursor = QApplication::overrideCursor())
            during = cursor->shape();
        barShown = !bar->isHidden();
    });
    RunCommand(window, "acInvert");
    // Two entries: the document's initial one plus the invert.
    EXPECT_EQ(document->State().History().HistoryCount(), 2);
    EXPECT_EQ(during, Qt::WaitCursor);
    EXPECT_TRUE(barShown);
    // After Apply no override cursor remains and the bar is hidden again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(bar->isHidden());
}

} // namespace
} // namespace tq::ui

namespace tq::ui {
namespace {

TEST(FilterDialogs, TheCutoffRangesOverHalfTheRateAndReachesTheProcessor) {
    test::App();
    test::TTempDir dir;
    TIniFile ini(dir / "t.ini");
    TfmQuill window;
    TfmAudio* document = window.NewDocument(44100, 1);
    WriteRamp(*document, 100, 1);
    // The effect is created at 4000, which the dialog shows as the stored default.
    auto lowpass = CreateEffect(Kind("lowpass"), document->State(), window.Dsp(), {4000});
    auto dialog = MakeEffectDialog(Kind("lowpass"), *lowpass, ini, nullptr, window.Dsp(), 44100, nullptr);
    TLabelledTrackBar* cutoff = dialog->TrackBar(0);
    EXPECT_EQ(cutoff->Minimum(), 0);
    // The maximum is half the document's 44100 Hz rate: 22050.
    EXPECT_EQ(cutoff->Maximum(), 22050);
    EXPECT_EQ(cutoff->Position(), 4000) << "the stored default";
    // Position 11025 reads 5000 in the processor and 22050 reads 10000, so the bar's position is
    // not handed over one-to-one.
    cutoff->SetPosition(11025);
    EXPECT_EQ(window.Dsp().Lowpass.Cutoff(0), 5000);
    dialog->ResetButton()->click();
    EXPECT_EQ(cutoff->Position(), 22050) << "the low-pass resets to its maximum";
    EXPECT_EQ(window.Dsp().Lowpass.Cutoff(0), 10000);
}

TEST(FilterDialogs, TheLowerBandCutoffNeverPassesTheUpper) {
    test::App();
    test::TTempDir dir;
    TIniFile ini(dir / "t.ini");
    TfmQuill window;
    // At 22050 Hz the upper bar's maximum is half the rate, 11025.
    TfmAudio* document = window.NewDocument(22050, 1);
    WriteRamp(*document, 100, 1);
    auto bandpass = CreateEffect(Kind("bandpass"), document->State(), window.Dsp(), {4000, 5000});
    auto dialog = MakeEffectDialog(Kind("bandpass"), *bandpass, ini, nullptr, window.Dsp(), 22050, nullptr);
    TLabelledTrackBar* lower = dialog->TrackBar(0);
    TLabelledTrackBar* upper = dialog->TrackBar(1);
    EXPECT_EQ(upper->Maximum(), 11025);
    // A lower cutoff of 6000 above the upper 5000 is held at 5000, and the upper one does not
    // move. An upper cutoff of 3000 below the lower 5000 is likewise held at 5000.
    lower->SetPosition(6000);
    EXPECT_EQ(lower->Position(), 5000);
    EXPECT_EQ(upper->Position(), 5000);
    upper->SetPosition(3000);
    EXPECT_EQ(upper->Position(), 5000);
    upper->SetPosition(8000);
    // With the bars apart again, both values reach the processor unchanged: 1000 and 8000.
    lower->SetPosition(1000);
    EXPECT_EQ(window.Dsp().Bandpass.CutoffLow(0), 1000.0f);
    EXPECT_EQ(window.Dsp().Bandpass.CutoffHigh(0), 8000.0f);
}

TEST(FilterDialogs, ADocumentWithoutARateIsRefusedWithAMessage) {
    test::App();
    test::TAnsweringMachine user;
    TfmQuill window;
    // A document at rate 1 is refused by the high-pass command before any dialog opens. Only the
    // message is shown.
    TfmAudio* document = window.NewDocument(1, 1);
    ASSERT_NE(document, nullptr);
    WriteRamp(*document, 100, 1);
    window.RefreshCommands();
    RunCommand(window, "acHighPass");
    EXPECT_TRUE(user.Dialogs.isEmpty());
    EXPECT_EQ(user.Messages, QStringList({"Sampling rate has not been set"}));
}

} // namespace
} // namespace tq::ui

namespace tq::ui {
namespace {

// Through the sound server's null sink, as the user hears it.
class PreviewDialog : public ::testing::Test {
protected:
    // Every test uses a mono 8000 Hz document. Open writes its ramp so each test picks its own
    // length.
    PreviewDialog() {
        document = window.NewDocument(8000, 1);
    }
    // Creates a fresh volume effect at 100 and shows its dialog with the window's preview player,
    // so the Preview button is present.
    std::unique_ptr<TfmEffect> Open(int64_t frames) {
        WriteRamp(*document, frames, 1);
        effect = CreateEffect(Kind("volume"), document->State(), window.Dsp(), {100});
        auto dialog = MakeEffectDialog(Kind("volume"), *effect, ini, &window.PreviewPlayer(), window.Dsp(), 8000, nullptr);
        dialog->show();
        return dialog;
    }

    QApplication& app = test::App(); // before any widget
    test::TTempDir dir;
    TIniFile ini{dir / "t.ini"};
    TfmQuill window;
    TfmAudio* document = nullptr;
    std::unique_ptr<TRangeEffect> effect;
};

TEST_F(PreviewDialog, EscapeStopsAPlayingPreviewFirstAndCancelsAfter) {
    auto dialog = Open(80000);
    ASSERT_TRUE(dialog->PreviewButton()->isVisible());
    dialog->PreviewButton()->click();
    ASSERT_TRUE(dialog->Previewing());
    EXPECT_EQ(dialog->PreviewButton()->text(), "Stop");
    // Waits 100 ms while processing events, so the preview is playing when Escape arrives.
    QTest::qWait(100);
    // The first Escape only stops playback and restores the caption; the second rejects the
    // dialog.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(window.PreviewPlayer().Playing());
    EXPECT_EQ(dialog->PreviewButton()->text(), "Preview");
    EXPECT_TRUE(dialog->isVisible());
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(PreviewDialog, OkAndClosingStopThePreview) {
    auto dialog = Open(80000);
    dialog->PreviewButton()->click();
    ASSERT_TRUE(window.PreviewPlayer().Playing());
    // Ok stops playback as well as accepting. Closing the second dialog stops playback without Ok.
    dialog->OkButton()->click();
    EXPECT_FALSE(window.PreviewPlayer().Playing());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    auto second = Open(80000);
    second->PreviewButton()->click();
    ASSERT_TRUE(window.PreviewPlayer().Playing());
    second->close();
    EXPECT_FALSE(window.PreviewPlayer().Playing());
}

TEST_F(PreviewDialog, TheButtonComesBackWhenThePreviewEnds) {
    // 100 frames fit in one block, so playback ends by itself. qWaitFor polls for up to 5000 ms
    // for the caption to return.
    auto dialog = Open(100); // one 8192-frame block: about a second
    dialog->PreviewButton()->click();
    ASSERT_EQ(dialog->PreviewButton()->text(), "Stop");
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->PreviewButton()->text() == "Preview"; }, 5000));
    EXPECT_FALSE(window.PreviewPlayer().Playing());
}

} // namespace
} // namespace tq::ui

namespace tq::ui {
namespace {

// A stereo 8000 Hz document holds a 100-frame ramp of 200 values. The effects are kept in a
// vector, so every effect opened in a test lives until the fixture ends.
class OwnDialogs : public ::testing::Test {
protected:
    OwnDialogs() {
        document = window.NewDocument(8000, 2);
        WriteRamp(*document, 100, 2);
    }
    // Creates the kind's effect from its default positions and returns its dialog unshown, with no
    // preview player, at rate 8000.
    std::unique_ptr<TfmEffect> Open(const char* cliName) {
        effects.push_back(CreateEffect(Kind(cliName), document->State(), window.Dsp(), DefaultPositions(Kind(cliName))));
        return MakeEffectDialog(Kind(cliName), *effects.back(), ini, nullptr, window.Dsp(), 8000, nullptr);
    }

    QApplication& app = test::App(); // before any widget
    test::TTempDir dir;
    TIniFile ini{dir / "t.ini"};
    TfmQuill window;
    TfmAudio* document = nullptr;
    std::vector<std::unique_ptr<TRangeEffect>> effects;
};

TEST_F(OwnDialogs, CaptionsShowTheDialogsOwnRules) {
    auto flanger = Open("flanger");
    // Each dialog captions its bars by its own rule: flanger 500 reads 4, phaser 30 reads 2 * 30 -
    // 100 = -40, and chorus 3 reads 90.
    flanger->TrackBar(0)->SetPosition(500);
    EXPECT_EQ(flanger->TrackBar(0)->Caption(), "Modulation: 4");
    auto phaser = Open("phaser");
    phaser->TrackBar(3)->SetPosition(30);
    EXPECT_EQ(phaser->TrackBar(3)->Caption(), "Feedback: -40%");
    auto chorus = Open("chorus");
    chorus->TrackBar(4)->SetPosition(3);
    EXPECT_EQ(chorus->TrackBar(4)->Caption(), "Start phase: 90");
    // At its defaults the dynamic amplify label reads 1.0x.
    auto amplify = Open("dynamicamplify");
    EXPECT_EQ(amplify->findChild<QLabel*>("Label2")->text(), "1.0x");
}

TEST_F(OwnDialogs, ChoicesAreButtonsThatCarryTheirParameter) {
    auto flanger = Open("flanger");
    auto* invert = flanger->findChild<QCheckBox*>("chkPhaseInvertBox");
    ASSERT_NE(invert, nullptr);
    EXPECT_FALSE(invert->isChecked());
    // The flanger's third bar is hidden because the check box carries its parameter. Clicking the
    // box writes 1 into position 2.
    EXPECT_FALSE(flanger->TrackBar(2)->isVisibleTo(flanger.get()));
    invert->click();
    EXPECT_EQ(flanger->Positions()[2], 1);
    flanger->ResetButton()->click();
    EXPECT_FALSE(invert->isChecked()) << "Reset clears the box";

    auto chorus = Open("chorus");
    auto* sine = chorus->findChild<QRadioButton*>("rbSine");
    auto* triangle = chorus->findChild<QRadioButton*>("rbTriangle");
    ASSERT_TRUE(sine && triangle);
    EXPECT_TRUE(sine->isChecked()) << "the stored default is the sine";
    // The triangle is waveform 0 in position 6. Rejecting the dialog still stores it under
    // Chorus/waveForm.
    triangle->click();
    EXPECT_FALSE(sine->isChecked());
    EXPECT_EQ(chorus->Positions()[6], 0);
    chorus->reject();
    EXPECT_EQ(ini.ReadInteger("Chorus", "waveForm", -1), 0);

    auto gargle = Open("gargle");
    EXPECT_TRUE(gargle->findChild<QRadioButton*>("rbSquare")->isChecked());
}

TEST_F(OwnDialogs, DcOffsetAndClickRemovalHaveNoPreviewAndTheirOwnControls) {
    test::TAnsweringMachine user;
    window.RefreshCommands();
    const std::vector<int16_t> before = ReadAll(*document, 200);
    // The queued answer checks the DC offset dialog, switches to manual, sets 1000 and presses Ok.
    // Each of the 200 values gains 1000, so -12000 becomes -11000.
    user.DialogAnswers.push_back([](QDialog& dialog) {
        auto& offset = dynamic_cast<TfmEffect&>(dialog);
        EXPECT_FALSE(offset.PreviewButton()->isVisibleTo(&dialog));
        EXPECT_FALSE(offset.ResetButton()->isVisibleTo(&dialog));
        EXPECT_TRUE(dialog.findChild<QRadioButton*>("rbAuto")->isChecked());
        dialog.findChild<QRadioButton*>("rbManual")->click();
        dialog.findChild<QSpinBox*>("seDCoffset")->setValue(1000);
        offset.OkButton()->click();
        return dialog.result();
    });
    window.Action("acDCoffset")->trigger();
    std::vector<int16_t> shifted(before.size());
    for (size_t i = 0; i < before.size(); ++i)
        shifted[i] = static_cast<int16_t>(before[i] + 1000);
    EXPECT_EQ(ReadAll(*document, 200), shifted);

    auto clicks = Open("clickremoval");
    auto* method = clicks->findChild<QGroupBox*>("rgMethod");
    ASSERT_NE(method, nullptr);
    // The buttons are taken in the order findChildren returns them. The third one puts 2 in
    // position 3, and rejecting the dialog stores it under ClickRemoval/rgMethod.
    const auto buttons = method->findChildren<QRadioButton*>();
    ASSERT_EQ(buttons.size(), 4);
    EXPECT_TRUE(buttons[0]->isChecked());
    buttons[2]->click();
    EXPECT_EQ(clicks->Positions()[3], 2);
    clicks->reject();
    EXPECT_EQ(ini.ReadInteger("ClickRemoval", "rgMethod", -1), 2);
}

TEST_F(OwnDialogs, EqualizerBandsPresetsAndTheRateLimit) {
    ini.WriteString("EqPresets", "Select Preset", "0,0,0,0,0,0,0,0,0,0"); // a section of the user's
    // With Select Preset, the 17 numbered entries and Rock, the section holds 19 values, which is
    // the combo's count below. The first 18 count as built in.
    for (int i = 1; i < 18; ++i)
        ini.WriteString("EqPresets", "Built-in " + std::to_string(i), "1,1,1,1,1,1,1,1,1,1");
    ini.WriteString("EqPresets", "Rock", "40,30,-30,-40,-20,20,40,40,40,40");
    // The fields before the bad "x" are used, and every band after them is 0.
    ini.WriteString("Equalizer", "Bands", "5,10,x");
    effects.push_back(CreateEffect(Kind("equalizer"), document->State(), window.Dsp(), DefaultPositions(Kind("equalizer"))));
    // At 22050 Hz the half rate is 11025, so a band above it is disabled.
    auto dialog = MakeEffectDialog(Kind("equalizer"), *effects.back(), ini, nullptr, window.Dsp(), 22050, nullptr);
    EXPECT_EQ(dialog->Positions(), std::vector<int>({5, 10, 0, 0, 0, 0, 0, 0, 0, 0})) << "\"Bands\" up to its bad field";
    EXPECT_FALSE(dialog->TrackBar(9)->isEnabled()) << "15 kHz is above half of 22050 Hz";
    EXPECT_TRUE(dialog->TrackBar(8)->isEnabled());
    // Position 5 divided by 5 shows a gain of 1.
    EXPECT_EQ(dialog->TrackBar(0)->Caption(), "1") << "the gain in decibels: position / 5";

    auto& equalizer = dynamic_cast<TfmEqualizer&>(*dialog);
    QComboBox* presets = equalizer.Presets();
    ASSERT_EQ(presets->count(), 19);
    // A built-in entry cannot be deleted.
    presets->setCurrentIndex(5);
    EXPECT_FALSE(equalizer.DeleteButton()->isEnabled()) << "the first 18 entries are built in";
    // Entry 18 is Rock. activated is emitted here because setCurrentIndex does not send it.
    presets->setCurrentIndex(18);
    emit presets->activated(18);
    EXPECT_EQ(dialog->Positions(), std::vector<int>({40, 30, -30, -40, -20, 20, 40, 40, 40, 40}));
    ASSERT_TRUE(equalizer.DeleteButton()->isEnabled());
    // Delete removes the key from the ini and the entry from the combo, leaving 18.
    equalizer.DeleteButton()->click();
    EXPECT_FALSE(ini.ValueExists("EqPresets", "Rock"));
    EXPECT_EQ(presets->count(), 18);

    // Rejecting the dialog still writes the current positions to Bands, joined by commas.
    dialog->reject();
    EXPECT_EQ(ini.ReadString("Equalizer", "Bands", ""), "40,30,-30,-40,-20,20,40,40,40,40");
}

TEST_F(OwnDialogs, ResamplingStartsAtTheDocumentRateAndTakesAPreset) {
    auto dialog = Open("resample");
    auto& resampling = dynamic_cast<TfmResampling&>(*dialog);
    EXPECT_EQ(resampling.windowTitle(), "Resampling");
    // The rate box starts at the document's 8000 Hz, and position 0 carries it.
    EXPECT_EQ(resampling.Rate()->value(), 8000);
    EXPECT_EQ(dialog->Positions()[0], 8000);
    // Preset 7 sets 48000, again loaded through an emitted activated.
    resampling.Presets()->setCurrentIndex(7);
    emit resampling.Presets()->activated(7);
    EXPECT_EQ(dialog->Positions()[0], 48000);
}

// Every effect command of the menus reaches its kind: the dialog captioned with the
// kind's prefix and the document caption, or the effect run at once.
TEST_F(OwnDialogs, EveryEffectCommandOpensItsDialogOrRunsAtOnce) {
    test::TAnsweringMachine user;
    QStringList titles;
    window.RefreshCommands();
    for (const TEffectKind& kind : EffectKinds()) {
        // Kinds without parameters are skipped, since they open no dialog to answer.
        if (kind.Parameters.empty())
            continue;
        // The command is found by matching its caption to the kind's command caption.
        const auto command = std::find_if(CommandTable().begin(), CommandTable().end(), [&kind](const TCommandInfo& c) {
            return std::string(c.Caption) == kind.CommandCaption;
        });
        ASSERT_NE(command, CommandTable().end()) << kind.CommandCaption;
        titles.clear();
        // Each dialog is cancelled and its title recorded. Titles is cleared before each kind, so
        // every check sees a single title.
        user.DialogAnswers.push_back([&titles](QDialog& dialog) {
            titles << dialog.windowTitle();
            return int(QDialog::Rejected);
        });
        window.Action(command->Name)->trigger();
        // A kind with an empty prefix is expected to show just "Resampling". Any other kind shows
        // its prefix joined to the document caption.
        const QString expected = *kind.DialogPrefix ? kind.DialogPrefix + document->Caption() : "Resampling";
        EXPECT_EQ(titles, QStringList({expected})) << kind.CommandCaption;
    }
    // A count of 1 means no cancelled command added a history entry.
    EXPECT_EQ(document->State().History().HistoryCount(), 1) << "every dialog was cancelled";
    EXPECT_TRUE(user.Messages.isEmpty()) << user.Messages.join("; ").toStdString();
}

} // namespace
} // namespace tq::ui
