// The tone, noise and DTMF dialogs and their Tools commands.
#include "UiFixture.h"
#include "engine/shell/IniFile.h"
#include "ui/document/TfmAudio.h"
#include "ui/effects/LabelledTrackBar.h"
#include "ui/shell/TfmNewWindow.h"
#include "ui/shell/TfmQuill.h"
#include "ui/tools/TfmDtmf.h"
#include "ui/tools/TfmNoiseGenerator.h"
#include "ui/tools/TfmToneGenerator.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace tq::ui {
namespace {

// Selecting everything first makes setText replace the whole field, as typing over a selection
// would, so the edit holds exactly `text` afterwards.
void SetText(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    edit->setText(text);
}

// Sends a synthetic FocusOut with the Tab reason straight to the edit, so the dialog's
// leave-the-field range check runs without the window needing real keyboard focus.
void LeaveField(QLineEdit* edit) {
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &focusOut);
}

// Enter runs the same checks as leaving the field: out-of-range values take their bounds
// with the fields' messages and the dialog stays open, so no frequency of 0 or a duration
// of 0 ever reaches a generator; the next Enter accepts the corrected values.
TEST(GeneratorDialogs, EnterChecksTheRangesAsLeavingAFieldDoes) {
    test::App();
    test::TAnsweringMachine user;
    test::TTempDir dir;
    TIniFile ini(dir / "t.ini");
    TfmToneGenerator dialog(ini, 8000);
    // Every label's text is gathered so a failed check prints all of them, not just the missing
    // one.
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains("Frequency (0.01-2000) Hz")) << labels.join(", ").toStdString();
    dialog.show();

    // 5000 lies above the 2000 upper bound, so leaving the field clamps it to 2000 and reports the
    // range exactly once.
    SetText(dialog.Frequency(), "5000");
    LeaveField(dialog.Frequency());
    EXPECT_EQ(dialog.Frequency()->text(), "2000");
    EXPECT_EQ(user.Messages, QStringList({"Allowable values Frequency (0.01-2000) Hz"}));

    user.Messages.clear();
    // Both values lie below their lower bounds; one Enter from the Duration field must clamp both
    // (0 to 0.01 and 0 to 0.005), report each range in field order and leave the dialog visible.
    SetText(dialog.Frequency(), "0");
    SetText(dialog.Duration(), "0");
    QTest::keyClick(dialog.Duration(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(user.Messages,
              QStringList({"Allowable values Frequency (0.01-2000) Hz", "Allowable values 0.005-600"}));
    EXPECT_EQ(dialog.Frequency()->text(), "0.01");
    EXPECT_EQ(dialog.Duration()->text(), "0.005");

    // The fields now hold in-range values, so this second Enter closes the dialog as Accepted and
    // Settings() carries the clamped numbers.
    QTest::keyClick(dialog.Duration(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(dialog.Settings().Frequency, 0.01f);
    EXPECT_FLOAT_EQ(dialog.Settings().Duration, 0.005f);
}

TEST(GeneratorDialogs, DialogsKeepTheirValuesUnderTheirKeys) {
    test::App();
    test::TTempDir dir;
    TIniFile ini(dir / "t.ini");
    {
        // A fresh ini gives the defaults checked first; the edits below are then rejected, yet the
        // reads after the block find them under the dtmfGenerator section, so closing by reject
        // still stores them.
        TfmDtmf dtmf(ini);
        EXPECT_EQ(dtmf.windowTitle(), "DTMF Synthesis");
        EXPECT_EQ(dtmf.Sequence()->text(), "01234,56789*#ABCD");
        EXPECT_EQ(dtmf.AmplitudeBar()->Caption(), "Amplitude: 10%");
        dtmf.Sequence()->setText("911");
        SetText(dtmf.ToneLength(), "0.5");
        dtmf.AmplitudeBar()->SetPosition(40);
        dtmf.reject();
    }
    EXPECT_EQ(ini.ReadString("dtmfGenerator", "Sequence", ""), "911");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("dtmfGenerator", "Tone", 0), 0.5);
    EXPECT_EQ(ini.ReadInteger("dtmfGenerator", "Amplitute", 0), 40);
    // A new dialog on the same ini reads the values back; bar position 40 returns as amplitude
    // 0.4, the position divided by 100.
    TfmDtmf again(ini);
    EXPECT_EQ(again.Settings().Sequence, "911");
    EXPECT_FLOAT_EQ(again.Settings().Amplitude, 0.4f);

    {
        // The noise dialog keeps its combo index, here 2, under NoiseGenerator/cbNoise, and a
        // fresh dialog reads it back into Settings().Kind.
        TfmNoiseGenerator noise(ini);
        noise.Kind()->setCurrentIndex(2);
        noise.accept();
    }
    EXPECT_EQ(ini.ReadInteger("NoiseGenerator", "cbNoise", 0), 2);
    EXPECT_EQ(TfmNoiseGenerator(ini).Settings().Kind, 2);
}

// One Tools command under test: the action's name, how to fill its dialog before OK, and the frame
// count the new document must hold afterwards.
struct TToolCase {
    const char* command;
    std::function<void(QDialog&)> fill;
    int64_t frames;
};

// With no document open each command runs "New..." first and then inserts into the new
// document; undo takes the block out again.
TEST(GeneratorCommands, RunNewFirstAndInsertIntoTheNewDocument) {
    test::App();
    // The counts follow the 8000 Hz rate picked in the New dialog: 0.5 s of tone is 0.5 × 8000 =
    // 4000 frames, 0.25 s of noise 2000.
    const std::vector<TToolCase> cases = {
        {"acToneGenerator", [](QDialog& d) { SetText(static_cast<TfmToneGenerator&>(d).Duration(), "0.5"); },
         4000},
        {"acNoiseGenerator",
         [](QDialog& d) { SetText(static_cast<TfmNoiseGenerator&>(d).Duration(), "0.25"); }, 2000},
        {"acDTMF", [](QDialog& d) { static_cast<TfmDtmf&>(d).Sequence()->setText("1"); }, 1600},
    };
    for (const TToolCase& c : cases) {
        SCOPED_TRACE(c.command);
        test::TAnsweringMachine user;
        TfmQuill window;
        // Answers are used in order: the first goes to the New dialog (rate 8000, accepted), the
        // second to the generator dialog, which is filled and then confirmed through its own OK
        // button rather than accept().
        user.DialogAnswers = {[](QDialog& d) {
                                  static_cast<TfmNewWindow&>(d).RateBox()->setCurrentText("8000");
                                  d.accept();
                                  return d.result();
                              },
                              [&c](QDialog& d) {
                                  c.fill(d);
                                  static_cast<TfmGeneratorDialog&>(d).OkButton()->click();
                                  return d.result();
                              }};
        window.Action(c.command)->trigger();
        ASSERT_EQ(window.Documents().size(), 1);
        TDocumentState& state = window.Documents().front()->State();
        EXPECT_EQ(state.SampleCount(), c.frames);
        EXPECT_TRUE(window.Action("acUndo")->isEnabled());
        // A single undo takes out the whole generated block, leaving the new document empty again.
        ASSERT_TRUE(state.Undo());
        EXPECT_EQ(state.SampleCount(), 0);
        // Every document is closed before the next case so no state carries into it.
        for (TfmAudio* document : window.Documents())
            window.CloseDocument(document);
    }
}

TEST(GeneratorCommands, NothingHappensWhenNewIsCancelled) {
    test::App();
    test::TAnsweringMachine user;
    TfmQuill window;
    // No answers are queued; the test expects the New dialog to be the only one shown and no
    // document to exist afterwards, so the generator dialog is never reached.
    window.Action("acToneGenerator")->trigger();
    EXPECT_EQ(user.Dialogs, QStringList({"fmNewWindow"}));
    EXPECT_TRUE(window.Documents().isEmpty());
}

} // namespace
} // namespace tq::ui
