// The Text To Speech dialog and its command.
#include "UiFixture.h"
#include "engine/shell/IniFile.h"
#include "engine/shell/Settings.h"
#include "ui/document/TfmAudio.h"
#include "ui/effects/LabelledTrackBar.h"
#include "ui/shell/TfmQuill.h"
#include "ui/tools/TfmTTS.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <sndfile.h>

namespace tq::ui {
namespace {

// Seeks to offset 0 and reads the document's whole store into memory, leaving the store's position
// changed.
std::vector<uint8_t> StoreBytes(TDocumentState& state) {
    TtqFileStream& store = *state.GetData().Store;
    std::vector<uint8_t> bytes(static_cast<size_t>(store.Size()));
    store.Seek(0, TSeekOrigin::Begin);
    store.ReadBuffer(bytes.data(), store.Size());
    return bytes;
}

// Returns the frame count libsndfile reports for the file, or -1 if the file cannot be opened. The
// handle is closed before returning.
int64_t SpeechFrames(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* in = sf_open(file.c_str(), SFM_READ, &info);
    if (in)
        sf_close(in);
    return in ? info.frames : -1;
}

// Builds a dialog answer that shows the dialog, enters the text and clicks OK. It returns whatever
// result the dialog then has.
test::TAnsweringMachine::TDialogAnswer Say(const QString& text) {
    return [text](QDialog& d) {
        auto& tts = static_cast<TfmTTS&>(d);
        tts.show();
        tts.Text()->setPlainText(text);
        tts.OkButton()->click();
        return tts.result();
    };
}

// The speech lands at the cursor in the document's rate and channels; the first use
// writes voice 0; a later use of the dialog (here one cancelled after it rewrote the
// speech file) does not change what redo inserts.
TEST(TextToSpeech, InsertsTheSpokenTextAndRedoKeepsItsOwnCopy) {
    test::App();
    test::TAnsweringMachine user;
    TfmQuill window;
    TfmAudio* document = window.NewDocument(44100, 2);
    TDocumentState& state = document->State();
    user.DialogAnswers = {Say("Hello world.")};
    window.Action("acTTS")->trigger();
    ASSERT_EQ(user.Dialogs, QStringList({"fmTTS"}));
    EXPECT_TRUE(user.Messages.isEmpty()) << user.Messages.join("; ").toStdString();
    const auto spoken = StoreBytes(state);
    // More than a quarter second of speech, that is over 44100 / 4 = 11025 frames.
    EXPECT_GT(state.SampleCount(), 44100 / 4);
    EXPECT_EQ(window.Settings().ReadInteger("TTS", "TTSvoice", -1), 0);

    ASSERT_TRUE(state.Undo());
    EXPECT_EQ(state.SampleCount(), 0);
    // This answer opens the dialog and cancels it. The speech file afterwards holds 0 frames.
    user.DialogAnswers = {[](QDialog& d) {
        d.show();
        d.reject();
        return d.result();
    }};
    window.Action("acTTS")->trigger();
    EXPECT_EQ(SpeechFrames(Cfg().TempFolder / "TTS.wav"), 0);
    EXPECT_EQ(state.SampleCount(), 0);
    // Redo must bring back the first speech byte for byte, not the now empty file.
    ASSERT_TRUE(state.Redo());
    EXPECT_EQ(StoreBytes(state), spoken);
    for (TfmAudio* open : window.Documents())
        window.CloseDocument(open);
}

TEST(TextToSpeech, ADocumentWithoutARateClosesTheDialog) {
    test::App();
    test::TAnsweringMachine user;
    test::TTempDir dir;
    TIniFile ini(dir / "t.ini");
    TfmTTS dialog(ini, dir.Path());
    dialog.show();
    // No SetFormat call was made, so the dialog has no rate and showing it reports the message.
    EXPECT_EQ(user.Messages, QStringList({"Sampling rate has not been defined"}));
    // Lets pending events run before checking that the dialog closed itself as rejected and made
    // no speech file.
    QTest::qWait(20);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(std::filesystem::exists(dialog.SpeechFile()));
}

TEST(TextToSpeech, VoiceAndVolumeAreKeptAtOnce) {
    test::App();
    test::TAnsweringMachine user;
    test::TTempDir dir;
    TIniFile ini(dir / "t.ini");
    TfmTTS dialog(ini, dir.Path());
    // Gives the dialog a rate of 22050 so that it stays open.
    dialog.SetFormat(22050, 0);
    dialog.show();
    ASSERT_GE(dialog.Voices()->count(), 2);
    EXPECT_EQ(dialog.minimumSize(), QSize(500, 300));
    dialog.Voices()->setCurrentIndex(1);
    // Each change reaches the settings file at once, before the dialog closes. Width is only
    // present after the dialog closes.
    EXPECT_EQ(ini.ReadInteger("TTS", "TTSvoice", -1), 1);
    dialog.Volume()->SetPosition(40);
    EXPECT_EQ(ini.ReadInteger("TTS", "TTSvolume", -1), 40);
    dialog.reject();
    EXPECT_TRUE(ini.ValueExists("TTS", "Width"));
}

} // namespace
} // namespace tq::ui
