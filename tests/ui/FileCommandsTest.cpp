// The file commands of the main window as a user meets them: saving that fails, the
// close question, Save as and its reload, opening, and selections dragged between
// windows. Every box is answered by the answering machine.
#include "engine/codec/Codec.h"
#include "engine/edit/EditCommands.h"
#include "engine/shell/Settings.h"
#include "ui/codec/SaveDialog.h"
#include "ui/codec/TfmFormatChooser.h"
#include "ui/document/TfmAudio.h"
#include "ui/document/WavePane.h"
#include "ui/shell/TfmQuill.h"
#include "UiFixture.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace tq::ui {
namespace {

using test::TAnsweringMachine;

// A 16-bit PCM WAVE file; frames hold one value per channel.
void WriteWave(const std::filesystem::path& file, int channels, int rate, const std::vector<int16_t>& samples) {
    // Each value takes two bytes, so the data chunk is twice the count; 8000 mono values make
    // 16000 bytes.
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    // Writes the four bytes of v in the order they lie in memory; put16 below does the same with
    // two.
    const auto put32 = [](std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [](std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size counts everything after this field: 4 for "WAVE", 8 for the fmt chunk header
    // plus its 16 bytes, and 8 for the data chunk header, which makes 36, plus the samples.
    put32(out, 36 + dataBytes);
    // The form type and the fmt chunk id go out in one write; the trailing space belongs to the
    // four-byte id "fmt ".
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    // Format tag 1 marks plain PCM, which is why the fmt chunk is only 16 bytes long.
    put16(out, 1);
    put16(out, static_cast<uint16_t>(channels));
    put32(out, static_cast<uint32_t>(rate));
    // Byte rate is rate times channels times two bytes, for example 8000 * 1 * 2 = 16000 for the
    // mono files the tests write.
    put32(out, static_cast<uint32_t>(rate * channels * 2));
    // Block align is the bytes of one frame: 2 for mono, 4 for stereo.
    put16(out, static_cast<uint16_t>(channels * 2));
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

// Values rise by 10 from 0 to 19990 and start over every 2000 values, so neighbouring samples
// differ and a shifted copy would show.
std::vector<int16_t> Ramp(size_t count) {
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(i % 2000 * 10);
    return samples;
}

// Returns the store's whole contents as 16-bit values; for stereo the channels are interleaved,
// left first.
std::vector<int16_t> Frames(TfmAudio& document) {
    TtqFileStream& store = *document.Store();
    std::vector<int16_t> values(static_cast<size_t>(store.Size() / 2));
    // Rewinds first so the read starts at the first value wherever an earlier read or write left
    // the position.
    store.SetPosition(0);
    store.Read(values.data(), static_cast<int64_t>(values.size() * 2));
    return values;
}

// A main window with one opened WAVE document that holds one undoable edit.
struct TEditedDocument {
    // Writes one second of mono ramp at 8000 Hz, opens it and inserts half a second of silence, so
    // the document holds 12000 frames and its history row is 1. Setting TagsModified as well makes
    // the document count as changed on that flag too.
    explicit TEditedDocument(const std::string& name = "song.wav") {
        window.resize(900, 600);
        window.show();
        file = dir / name;
        WriteWave(file, 1, 8000, Ramp(8000));
        document = window.OpenDocument(QString::fromStdString(file.string()));
        // OpenDocument can return null; every test asserts on document before using it.
        if (document) {
            InsertSilenceCommand(document->State(), 0.5f);
            document->Codec()->TagsModified = true;
        }
    }
    // Looks the document up in the window's list rather than using the pointer, which may no
    // longer be valid once the window closes it.
    bool StillOpen() const { return window.Documents().contains(document); }

    // Members are built in declaration order, so the application is created before the window
    // below; a Qt widget cannot be constructed without one.
    QApplication& app = test::App();
    test::TTempDir dir;
    TfmQuill window;
    std::filesystem::path file;
    TfmAudio* document = nullptr;
};

TEST(FileCommands, AFailedSaveKeepsTheEditsAndTheQuestion) {
    TEditedDocument edited;
    ASSERT_NE(edited.document, nullptr);
    TAnsweringMachine user;
    Tcodec& codec = *edited.document->Codec();
    // Pointing the codec into a folder that does not exist makes the write fail without touching
    // the opened file.
    codec.FileName = edited.dir / "gone" / "song.wav"; // its folder was removed meanwhile
    EXPECT_FALSE(edited.window.FileSave(edited.document));
    EXPECT_FALSE(user.Messages.isEmpty()) << "the failure is reported";
    // Row 1 means the inserted silence is still the current undo step, so nothing was rolled back
    // by the failed save.
    EXPECT_EQ(edited.document->State().History().HistoryRow(), 1);
    EXPECT_TRUE(codec.TagsModified);
    edited.window.RefreshCommands();
    EXPECT_TRUE(edited.window.Action("acSave")->isEnabled());

    // The close question still comes, and Yes with a failing save keeps the window.
    user.Answers = {QMessageBox::Yes};
    // Yes leads to the same failing save, so CloseDocument returns false and the window stays.
    EXPECT_FALSE(edited.window.CloseDocument(edited.document));
    EXPECT_EQ(user.Questions, QStringList({"Save changes to \"song.wav\"?"}));
    EXPECT_TRUE(edited.StillOpen());
}

TEST(FileCommands, TheCloseQuestionClosesOnlyWhatWasSavedOrGivenUp) {
    struct TCase {
        const char* Name;
        QMessageBox::StandardButton Answer;
        // BreakSave, Closes and Written are read together: only Yes with a working save writes the
        // file, and only a successful save or No closes.
        bool BreakSave; // the save of Yes fails
        bool Closes;
        bool Written;
    };
    const TCase cases[] = {
        {"Yes, saved", QMessageBox::Yes, false, true, true},
        {"Yes, save failed", QMessageBox::Yes, true, false, false},
        {"No", QMessageBox::No, false, true, false},
        {"Cancel", QMessageBox::Cancel, false, false, false},
    };
    for (const TCase& c : cases) {
        TEditedDocument edited;
        ASSERT_NE(edited.document, nullptr) << c.Name;
        // The file's bytes before closing are kept so that Written can be checked by comparing
        // them afterwards.
        const auto before = test::ReadAll(edited.file);
        if (c.BreakSave)
            edited.document->Codec()->FileName = edited.dir / "gone" / "song.wav";
        TAnsweringMachine user;
        user.Answers = {c.Answer};
        EXPECT_EQ(edited.window.CloseDocument(edited.document), c.Closes) << c.Name;
        // Delivers pending events so that a close finished through the event loop has taken effect
        // before StillOpen is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(edited.StillOpen(), !c.Closes) << c.Name;
        EXPECT_EQ(test::ReadAll(edited.file) != before, c.Written) << c.Name;
    }
}

TEST(FileCommands, ACancelledSaveAsStopsCloseAllAndExit) {
    test::App();
    test::TTempDir dir;
    TfmQuill window;
    window.show();
    // Two untitled mono documents at 8000 Hz; the edit below makes each of them need the save
    // question.
    TfmAudio* first = window.NewDocument(8000, 1);
    TfmAudio* second = window.NewDocument(8000, 1);
    ASSERT_TRUE(first && second);
    for (TfmAudio* document : {first, second})
        InsertSilenceCommand(document->State(), 0.25f);

    TAnsweringMachine user;
    // Close All asks from the last window; Yes on an untitled one runs Save as, whose
    // dialog is cancelled: nothing closes and the first window is not even asked.
    user.Answers = {QMessageBox::Yes};
    // The cancelled Save as dialog stops Close All at the second document, so the count stays 2.
    EXPECT_FALSE(window.CloseAll());
    EXPECT_EQ(user.Questions, QStringList({"Save changes to \"Untitled 2\"?"}));
    EXPECT_EQ(user.Dialogs, QStringList({"SaveDialog"}));
    EXPECT_EQ(window.Documents().size(), 2);

    // Exit: confirmed, then the same cancelled Save as keeps the program running.
    user.Questions.clear();
    // With ConfirmOnExit set, closing the window first asks "Close the software"; the first Yes
    // answers that, the second answers the save question.
    Cfg().ConfirmOnExit = true;
    user.Answers = {QMessageBox::Yes, QMessageBox::Yes};
    // close() returns false because the close is refused while a document is left unsaved.
    EXPECT_FALSE(window.close());
    EXPECT_EQ(user.Questions, QStringList({"Close the software", "Save changes to \"Untitled 2\"?"}));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.Documents().size(), 2);
}

TEST(FileCommands, SaveAsThatWritesNothingKeepsTheCodecType) {
    TEditedDocument edited;
    ASSERT_NE(edited.document, nullptr);
    Tcodec& codec = *edited.document->Codec();
    const TCodecType start = codec.CodecType;
    TAnsweringMachine user;
    // Emits filterSelected as if the user had picked MP3 in the dialog, then rejects it, so a
    // codec change made on the signal alone would show in CodecType.
    const auto chooseMp3 = [](QDialog& dialog) {
        emit static_cast<TSaveDialog&>(dialog).filterSelected("MP3 Audio (*.mp3)");
        return QDialog::Rejected;
    };
    // Cancelled after picking MP3.
    user.DialogAnswers = {chooseMp3};
    EXPECT_FALSE(edited.window.FileSaveAs(edited.document));
    EXPECT_EQ(codec.CodecType, start);

    // Accepted onto an existing file, then "No" to overwriting it.
    const auto existing = edited.dir / "other.wav";
    // Known contents let the test prove the file was not overwritten after the No.
    test::WriteAll(existing, "keep me");
    user.DialogAnswers = {[&](QDialog& dialog) {
        auto& save = static_cast<TSaveDialog&>(dialog);
        save.selectFile(QString::fromStdString(existing.string()));
        return QDialog::Accepted;
    }};
    // The dialog is accepted onto the existing file, so the overwrite question comes and this No
    // answers it.
    user.Answers = {QMessageBox::No};
    EXPECT_FALSE(edited.window.FileSaveAs(edited.document));
    EXPECT_EQ(user.Questions.last(), "File already exists, do you want to overwrite it?\n" +
                                         QString::fromStdString(existing.string()));
    EXPECT_EQ(codec.CodecType, start);
    // Only the first seven bytes are compared, which is the length of "keep me".
    EXPECT_EQ(std::string(test::ReadAll(existing).data(), 7), "keep me");

    // A format that is read but never written saves through Save as, and keeps its type
    // when that is cancelled.
    codec.CodecType = TCodecType::ctAVI;
    // Cleared so that only the dialogs opened by the following FileSave are checked.
    user.Dialogs.clear();
    // A type that is only read cannot be saved in place, so FileSave opens the Save as dialog; it
    // returns false, and history row 1 below shows nothing was saved.
    EXPECT_FALSE(edited.window.FileSave(edited.document));
    EXPECT_EQ(user.Dialogs, QStringList({"SaveDialog"}));
    EXPECT_EQ(codec.CodecType, TCodecType::ctAVI);
    EXPECT_EQ(edited.document->State().History().HistoryRow(), 1);
}

TEST(FileCommands, SaveAsImaAdpcmShowsTheWrittenFile) {
    TEditedDocument edited;
    ASSERT_NE(edited.document, nullptr);
    TAnsweringMachine user;
    // The name has no extension; the check below expects ".wav" to be added to it.
    const auto target = edited.dir / "take1";
    // The user picks WAVE, opens Options and chooses IMA ADPCM at 8000 Hz mono.
    user.DialogAnswers = {
        [&](QDialog& dialog) {
            auto& save = static_cast<TSaveDialog&>(dialog);
            save.selectFile(QString::fromStdString(target.string()));
            // The chooser opens from within this click, while the save dialog is still up.
            save.OptionsButton()->click();
            return QDialog::Accepted;
        },
        [](QDialog& dialog) {
            auto& chooser = static_cast<TfmFormatChooser&>(dialog);
            chooser.FormatBox()->setCurrentText("IMA ADPCM");
            chooser.AttributesBox()->setCurrentText("8000 Hz, Mono");
            return QDialog::Accepted;
        },
    };
    ASSERT_TRUE(edited.window.FileSaveAs(edited.document));
    // "fmFormatChooser" is the object name of the chooser dialog, listed after the save dialog it
    // was opened from.
    EXPECT_EQ(user.Dialogs, QStringList({"SaveDialog", "fmFormatChooser"}));
    EXPECT_TRUE(user.Messages.isEmpty()) << user.Messages.join('|').toStdString();
    EXPECT_TRUE(std::filesystem::exists(edited.dir / "take1.wav"));
    EXPECT_EQ(edited.document->Caption(), "take1.wav");
    EXPECT_EQ(edited.document->parentWidget()->windowTitle(), "take1.wav");
    EXPECT_NE(edited.document->State().GetData().FormatName.find("IMA"), std::string::npos)
        << edited.document->State().GetData().FormatName;
    EXPECT_EQ(edited.document->State().History().HistoryCount(), 1);
    EXPECT_FALSE(edited.document->Codec()->TagsModified);
    // 1.5 s at 8000 Hz: the reload ends at the saved length, not at the last block's padding.
    EXPECT_EQ(edited.document->State().SampleCount(), 12000);
    EXPECT_TRUE(edited.window.TimerRunning());
    // After the save the document holds no unsaved changes, so closing asks nothing.
    EXPECT_TRUE(edited.window.CloseDocument(edited.document)) << "saved: no question";
    EXPECT_TRUE(user.Questions.isEmpty());
}

TEST(FileCommands, TheReloadAfterSaveAsKeepsTheDataWhenTheFileDoesNotDecode) {
    TEditedDocument edited;
    ASSERT_NE(edited.document, nullptr);
    TAnsweringMachine user;
    const auto broken = edited.dir / "broken.wav";
    // The header begins like RIFF WAVE but the rest does not parse, so decoding fails after the
    // file is found; the missing file fails earlier.
    test::WriteAll(broken, "RIFF....WAVEjunk that is no wave file at all");
    const auto missing = edited.dir / "missing.wav";
    for (const auto& file : {broken, missing}) {
        user.Messages.clear();
        TtqFileStream* store = edited.document->Store();
        // The frames before the reload are compared with those after it to show the data survived
        // the failed reload.
        const std::vector<int16_t> before = Frames(*edited.document);
        edited.window.ReloadAfterSave(*edited.document, QString::fromStdString(file.string()));
        EXPECT_EQ(user.Messages.size(), 1) << file;
        // The same store pointer means the document was not given a new store from the undecodable
        // file.
        EXPECT_EQ(edited.document->Store(), store) << file;
        EXPECT_EQ(Frames(*edited.document), before) << file;
        EXPECT_EQ(edited.document->State().SampleCount(), 12000) << file;
        EXPECT_TRUE(edited.window.TimerRunning()) << file;
        // The caption still takes the new file name although its contents could not be read.
        EXPECT_EQ(edited.document->Caption(), QString::fromStdString(file.filename().string()));
    }
    // Messages is cleared on each pass, so here it holds the message from the missing file, the
    // last one tried.
    EXPECT_TRUE(user.Messages.first().startsWith("File ") && user.Messages.first().endsWith(" not found"));
}

TEST(FileCommands, OpeningKeepsTheFileNameWithItsDots) {
    TEditedDocument edited("my.song.take.wav");
    ASSERT_NE(edited.document, nullptr);
    EXPECT_EQ(edited.document->Caption(), "my.song.take.wav");
    EXPECT_TRUE(std::filesystem::exists(edited.dir / "my.song.take.wav"));
    EXPECT_FALSE(std::filesystem::exists(edited.dir / "mysongtake.wav"));
    EXPECT_EQ(edited.document->Codec()->FileName, edited.file);
}

// The end of a drag of source's selection: entering the widget, then the drop where the
// entry was accepted. Returns whether anything took the drag.
bool DropSelection(TfmAudio& source, QWidget* onto, QPoint at) {
    QMimeData mime;
    // The selection is named by the source document's ComponentName under kSelectionMime; the
    // receiver finds the document by that name.
    mime.setData(kSelectionMime, source.ComponentName().toUtf8());
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(onto, &enter);
    // As on the platform, a widget that refuses the enter event never gets the drop.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(onto, &drop);
    return true;
}

// A drag of source's selection along points of the main window, delivered the way the
// platform delivers it: to the window, entering at the first point and moving through
// every point; the drop follows only when the last move was accepted.
bool DragAlong(TfmQuill& window, TfmAudio& source, const QList<QPoint>& points) {
    QMimeData mime;
    mime.setData(kSelectionMime, source.ComponentName().toUtf8());
    // Events go to the top-level QWindow so that Qt itself chooses the child widget under each
    // point, as with a real drag.
    QWindow* handle = window.windowHandle();
    QDragEnterEvent enter(points.first(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &enter);
    Qt::DropAction accepted = Qt::IgnoreAction;
    for (const QPoint& point : points) {
        QDragMoveEvent move(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // Each move starts accepted with the action the previous move was given, so a widget that
        // does not answer keeps the earlier answer.
        if (accepted != Qt::IgnoreAction) {
            move.setDropAction(accepted);
            move.accept();
        }
        QCoreApplication::sendEvent(handle, &move);
        // A refused move resets the action to IgnoreAction, so only the answer to the last point
        // decides whether the drop happens.
        accepted = move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    }
    if (accepted == Qt::IgnoreAction)
        return false;
    QDropEvent drop(QPointF(points.last()), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &drop);
    // Returns whether the drop itself was accepted, not only whether it was sent.
    return drop.isAccepted();
}

// Two mono documents side by side: a source of value 1000 and a target of value 100.
struct TTwoDocuments {
    TTwoDocuments() {
        window.resize(1000, 700);
        window.show();
        source = Filled(1000);
        target = Filled(100);
    }
    // Writes 8000 frames of the value straight into the store as 16000 bytes; RefreshDataInfo lets
    // the state learn the new length, and zooming out full makes SampleToX cover every frame.
    TfmAudio* Filled(int16_t value) {
        TfmAudio* document = window.NewDocument(8000, 1);
        const std::vector<int16_t> samples(8000, value);
        document->Store()->SetPosition(0);
        document->Store()->Write(samples.data(), 16000);
        document->State().RefreshDataInfo();
        document->State().ZoomOutFull();
        return document;
    }
    // Selects [2000, 4000) of the source and presses inside it with the modifiers.
    void PressInsideSelection(Qt::KeyboardModifiers modifiers) {
        // A complete selection of frames [2000, 4000) on both channels; pressing inside it starts
        // a drag of the selection.
        TSelRegion selection;
        selection.Exists = selection.Complete = true;
        selection.Start = 2000;
        selection.End = 4000;
        selection.Channel = kChannelBoth;
        source->State().SetSelection(selection);
        // Frame 3000 is the middle of the selection, so the press lands inside it whatever the
        // pixel rounding.
        const int x = static_cast<int>(source->State().SampleToX(3000));
        QTest::mousePress(source->Pane(0), Qt::LeftButton, modifiers, QPoint(x, 10));
    }

    // Declared first so the application exists before the window is built.
    QApplication& app = test::App();
    TfmQuill window;
    TfmAudio* source = nullptr;
    TfmAudio* target = nullptr;
};

TEST(DragAndDrop, ASelectionDroppedOnAnotherDocumentPastesByModifier) {
    struct TCase {
        const char* Name;
        Qt::KeyboardModifiers Modifiers;
        int64_t Frames;   // target length afterwards
        int16_t AtDrop;   // target value just after the drop point
    };
    // Insert lengthens the target by the 2000 selected frames to 10000; mix adds 1000 to 100 for
    // 1100; overwrite replaces 100 by 1000 and keeps 8000 frames.
    const TCase cases[] = {
        {"insert", Qt::NoModifier, 10000, 1000},
        {"mix", Qt::ControlModifier, 8000, 1100},
        {"overwrite", Qt::ControlModifier | Qt::ShiftModifier, 8000, 1000},
    };
    for (const TCase& c : cases) {
        TTwoDocuments two;
        TAnsweringMachine user;
        two.PressInsideSelection(c.Modifiers);
        // No modifier inserts; with Control, Shift chooses overwrite and its absence chooses mix.
        const TDragMode expected = c.Modifiers == Qt::NoModifier ? TDragMode::Insert
                                   : c.Modifiers.testFlag(Qt::ShiftModifier) ? TDragMode::Overwrite
                                                                            : TDragMode::Mix;
        ASSERT_EQ(two.source->State().DragMode(), expected) << c.Name;
        const int dropX = static_cast<int>(two.target->State().SampleToX(1000));
        ASSERT_TRUE(DropSelection(*two.source, two.target->Pane(0), QPoint(dropX, 20))) << c.Name;
        const int64_t at = two.target->State().Cursor();
        // The drop is made at a pixel, and one pixel spans several frames, so the cursor may land
        // up to 20 frames from frame 1000.
        EXPECT_NEAR(static_cast<double>(at), 1000, 20) << c.Name;
        const std::vector<int16_t> frames = Frames(*two.target);
        ASSERT_EQ(static_cast<int64_t>(frames.size()), c.Frames) << c.Name;
        // The frames at and just past both ends of the 2000-frame block show it was placed exactly
        // at the cursor and no longer than the selection.
        EXPECT_EQ(frames[static_cast<size_t>(at)], c.AtDrop) << c.Name;
        EXPECT_EQ(frames[static_cast<size_t>(at) + 1999], c.AtDrop) << c.Name;
        EXPECT_EQ(frames[static_cast<size_t>(at) + 2000], 100) << c.Name << ": only the selection's length";
        EXPECT_EQ(frames[static_cast<size_t>(at) - 1], 100) << c.Name;
        EXPECT_EQ(two.target->State().History().HistoryRow(), 1) << c.Name << ": one undoable step";
        EXPECT_EQ(Frames(*two.source), std::vector<int16_t>(8000, 1000)) << c.Name << ": the source is untouched";
        EXPECT_TRUE(user.Messages.isEmpty()) << c.Name;
    }
}

TEST(DragAndDrop, ASelectionDroppedOnItsOwnDocumentDoesNothing) {
    TTwoDocuments two;
    TAnsweringMachine user;
    two.PressInsideSelection(Qt::NoModifier);
    // Frame 6000 lies in the source's own pane outside the selection; a drop there leaves both
    // documents as they were.
    const QPoint inside(static_cast<int>(two.source->State().SampleToX(6000)), 20);
    DropSelection(*two.source, two.source->Pane(0), inside);
    // Nor on another part of a document window: only the free area makes a new document.
    DropSelection(*two.source, two.target->findChild<QWidget*>("pbTime"), QPoint(10, 5));
    // Neither drop made a new document nor changed either document's frames.
    EXPECT_EQ(two.window.Documents().size(), 2);
    EXPECT_EQ(Frames(*two.source), std::vector<int16_t>(8000, 1000));
    EXPECT_EQ(Frames(*two.target), std::vector<int16_t>(8000, 100));
}

TEST(DragAndDrop, ASelectionDroppedOnTheMainWindowBecomesANewDocument) {
    struct TCase {
        const char* Name;
        uint8_t Channel;
        bool Stereo; // of the new document
        int16_t First;
    };
    const TCase cases[] = {
        {"both channels", kChannelBoth, true, 300},
        {"left channel", kChannelLeft, false, 300},
        {"right channel", kChannelRight, false, -300},
    };
    for (const TCase& c : cases) {
        test::App();
        test::TTempDir dir;
        const auto file = dir / "stereo.wav";
        std::vector<int16_t> samples;
        for (int i = 0; i < 8000; ++i)
            samples.insert(samples.end(), {static_cast<int16_t>(300 + i), static_cast<int16_t>(-300 - i)});
        WriteWave(file, 2, 8000, samples);
        TfmQuill window;
        window.show();
        TAnsweringMachine user;
        TfmAudio* source = window.OpenDocument(QString::fromStdString(file.string()));
        ASSERT_NE(source, nullptr);
        TSelRegion selection;
        selection.Exists = selection.Complete = true;
        selection.End = 500;
        selection.Channel = c.Channel;
        source->State().SetSelection(selection);

        // The drop goes to the main window itself at (5, 5), so the dragged selection becomes a
        // new document.
        ASSERT_TRUE(DropSelection(*source, &window, QPoint(5, 5))) << c.Name;

        ASSERT_EQ(window.Documents().size(), 2) << c.Name;
        TfmAudio* created = window.Documents().last();
        EXPECT_EQ(created->State().IsStereo(), c.Stereo) << c.Name;
        EXPECT_EQ(created->State().SampleCount(), 500) << c.Name;
        const std::vector<int16_t> frames = Frames(*created);
        EXPECT_EQ(frames.front(), c.First) << c.Name;
        // For stereo the left value of frame 499 sits at index 2 * 499; the last value is 300 +
        // 499 = 799 on the left, or -300 - 499 = -799 on the right.
        EXPECT_EQ(frames[c.Stereo ? 2 * 499 : 499], c.First + (c.First > 0 ? 499 : -499)) << c.Name;
        EXPECT_TRUE(created->Caption().startsWith("Untitled ")) << c.Name;
        EXPECT_TRUE(user.Messages.isEmpty()) << c.Name;
    }
}

TEST(DragAndDrop, ASelectionDraggedFromItsPaneOverTheWindowFrameDropsOnTheFreeArea) {
    TTwoDocuments two;
    TAnsweringMachine user;
    QMdiArea* area = two.window.findChild<QMdiArea*>();
    // The two document windows share the top 250 pixels of the viewport, half its width each,
    // leaving the bottom of the area free.
    const int half = area->viewport()->width() / 2;
    two.source->parentWidget()->setGeometry(0, 0, half, 250);
    two.target->parentWidget()->setGeometry(half, 0, half, 250);
    two.PressInsideSelection(Qt::NoModifier);
    const auto at = [&two](QWidget* widget) { return widget->mapTo(&two.window, widget->rect().center()); };
    // A point 20 pixels above the bottom of the area, below both document windows; the assertion
    // makes sure nothing covers it.
    const QPoint freeArea = area->mapTo(&two.window, QPoint(area->width() / 2, area->height() - 20));
    ASSERT_EQ(two.window.childAt(freeArea), area->viewport());
    // Out of the source pane, across the window's own scroll bar, onto the free area.
    const QList<QPoint> path = {at(two.source->Pane(0)), at(two.source->findChild<QScrollBar*>()), freeArea};

    ASSERT_TRUE(DragAlong(two.window, *two.source, path));

    ASSERT_EQ(two.window.Documents().size(), 3);
    // The new document holds only the 2000 selected frames of value 1000.
    EXPECT_EQ(Frames(*two.window.Documents().last()), std::vector<int16_t>(2000, 1000));
    EXPECT_TRUE(user.Messages.isEmpty());
}

} // namespace
} // namespace tq::ui
