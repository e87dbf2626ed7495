// Crash recovery as a user meets it: an editor killed with SIGKILL (after several edits,
// or in the middle of a long one) and started again offers its document back; declining
// deletes its files; a second editor on the same temp folder leaves a running one's files
// alone. The killed editor is this test binary run once more in a child mode of its own.
#include "engine/shell/Settings.h"
#include "ui/document/TfmAudio.h"
#include "ui/effects/LabelledTrackBar.h"
#include "ui/effects/TfmEffect.h"
#include "ui/shell/TfmQuill.h"
#include "UiFixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tq::ui {
namespace {

using test::TAnsweringMachine;

// A 16-bit PCM mono WAVE file of a ramp.
void WriteWave(const std::filesystem::path& file, int frames) {
    const auto put32 = [](std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [](std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto dataBytes = static_cast<uint32_t>(frames * 2);
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, 44100);
    put32(out, 88200);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (int i = 0; i < frames; ++i)
        put16(out, static_cast<uint16_t>(i % 3000 * 9 - 13000));
}

std::vector<char> StoreBytes(TfmAudio& document) {
    TtqFileStream& store = *document.Store();
    std::vector<char> bytes(static_cast<size_t>(store.Size()));
    store.SetPosition(0);
    store.Read(bytes.data(), store.Size());
    return bytes;
}

void Save(const std::filesystem::path& file, const std::vector<char>& bytes) {
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Select(TfmAudio& document, int64_t start, int64_t end) {
    TSelRegion selection;
    selection.Exists = selection.Complete = true;
    selection.Start = start;
    selection.End = end;
    document.State().SetSelection(selection);
}

// A command of the main window as the user gives it, once the window has caught up with
// the document's selection.
void Command(TfmQuill& window, const char* name) {
    window.RefreshCommands();
    window.Action(name)->trigger();
}

// The Volume command with the dialog set to percent and confirmed.
void Volume(TfmQuill& window, TAnsweringMachine& user, int percent) {
    user.DialogAnswers.push_back([percent](QDialog& dialog) {
        auto& volume = dynamic_cast<TfmEffect&>(dialog);
        volume.TrackBar(0)->SetPosition(percent);
        volume.OkButton()->click();
        return dialog.result();
    });
    Command(window, "acVolume");
}

// ---- The child editor -----------------------------------------------------------------

std::filesystem::path Shared() { return std::getenv("TQ_RECOVERY_SHARED"); }

// The child runs with the parent's settings folder, so it uses the same temp folder.
void BecomeChildEditor() {
    test::App();
    setenv("XDG_CONFIG_HOME", std::getenv("TQ_RECOVERY_CONFIG"), 1);
}

// Tells the parent the editor is where it should be killed, and waits for the signal.
[[noreturn]] void ReadyToBeKilled() {
    std::ofstream(Shared() / "ready") << "ready";
    for (;;)
        pause();
}

bool ChildMode(const char* scenario) {
    const char* mode = std::getenv("TQ_RECOVERY_CHILD");
    return mode && std::string(mode) == scenario;
}

TEST(RecoveryChild, Edits) {
    if (!ChildMode("Edits"))
        GTEST_SKIP() << "runs only as the child editor";
    BecomeChildEditor();
    TAnsweringMachine user;
    TfmQuill window;
    window.show();
    TfmAudio* document = window.OpenDocument(QString::fromStdString((Shared() / "song.wav").string()));
    ASSERT_NE(document, nullptr);
    Save(Shared() / "original", StoreBytes(*document));
    Select(*document, 1000, 3000);
    Command(window, "acCut");
    document->State().ClearSelection();
    document->State().SetCursor(500);
    Command(window, "acPasteInsert");
    Select(*document, 2000, 8000);
    Volume(window, user, 150);
    document->State().ClearSelection();
    Command(window, "acConvertStereo");
    ASSERT_EQ(document->State().History().HistoryCount(), 5) << user.Messages.join("\n").toStdString();
    Save(Shared() / "tip", StoreBytes(*document));
    Command(window, "acUndo");
    Save(Shared() / "last", StoreBytes(*document));
    ReadyToBeKilled();
}

TEST(RecoveryChild, LongStep) {
    if (!ChildMode("LongStep"))
        GTEST_SKIP() << "runs only as the child editor";
    BecomeChildEditor();
    TAnsweringMachine user;
    TfmQuill window;
    window.show();
    TfmAudio* document = window.OpenDocument(QString::fromStdString((Shared() / "song.wav").string()));
    ASSERT_NE(document, nullptr);
    Select(*document, 100, 200);
    Command(window, "acMute");
    ASSERT_EQ(document->State().History().HistoryCount(), 2);
    document->State().ClearSelection();
    Save(Shared() / "before", StoreBytes(*document));
    // The long step lets messages run as it goes: the first tick inside it stops here.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [document] {
        if (document->State().Busy())
            ReadyToBeKilled();
    });
    poll.start(1);
    Volume(window, user, 150);
    FAIL() << "the step ended before the editor was killed";
}

TEST(RecoveryChild, SecondEditor) {
    if (!ChildMode("SecondEditor"))
        GTEST_SKIP() << "runs only as the child editor";
    BecomeChildEditor();
    TAnsweringMachine user;
    {
        TfmQuill window;
        QTest::qWait(300);
        std::ofstream(Shared() / "dialogs") << user.Dialogs.join(",").toStdString();
    }
}

// ---- The parent ----------------------------------------------------------------------

// Runs this binary as the child editor of scenario; returns its process id.
pid_t StartChild(const std::string& scenario, const std::filesystem::path& shared) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable)
        variables.emplace_back(*variable);
    variables.push_back("TQ_RECOVERY_CHILD=" + scenario);
    variables.push_back("TQ_RECOVERY_SHARED=" + shared.string());
    variables.push_back(std::string("TQ_RECOVERY_CONFIG=") + std::getenv("XDG_CONFIG_HOME"));
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    const std::string filter = "--gtest_filter=RecoveryChild." + scenario;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const pid_t pid = fork();
    if (pid == 0) {
        execle(self.c_str(), self.c_str(), filter.c_str(), static_cast<char*>(nullptr), envp.data());
        _exit(127);
    }
    return pid;
}

// Waits for the child to be ready, then kills it as a crash would.
void KillWhenReady(pid_t pid, const std::filesystem::path& shared) {
    for (int waited = 0; waited < 60000 && !std::filesystem::exists(shared / "ready"); waited += 20) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the child editor ended on its own";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(std::filesystem::exists(shared / "ready"));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
}

int ExitCodeOf(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> TempFilesOfStore(const std::string& storeStem) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(Cfg().TempFolder))
        if (entry.path().filename().string().starts_with(storeStem))
            files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

int Accept(QDialog&) { return QDialog::Accepted; }
int Decline(QDialog&) { return QDialog::Rejected; }

TEST(Recovery, AKilledEditorsDocumentComesBackWithItsHistory) {
    test::App();
    test::TTempDir shared;
    WriteWave(shared / "song.wav", 20000);
    KillWhenReady(StartChild("Edits", shared.Path()), shared.Path());

    TAnsweringMachine user;
    user.DialogAnswers = {Accept};
    TfmQuill window;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Documents().isEmpty(); }, 5000));
    EXPECT_EQ(user.Dialogs, QStringList({"fmRecover"}));
    EXPECT_TRUE(user.Messages.isEmpty()) << user.Messages.join("\n").toStdString();
    TfmAudio& document = *window.Documents().front();
    EXPECT_EQ(document.Caption(), "song.wav");
    EXPECT_EQ(document.Codec()->FileName, shared / "song.wav");
    EXPECT_EQ(StoreBytes(document), test::ReadAll(shared / "last"));
    EXPECT_EQ(document.State().History().HistoryCount(), 5);
    EXPECT_EQ(document.State().History().HistoryRow(), 3);

    while (document.State().CanUndo())
        Command(window, "acUndo");
    EXPECT_EQ(StoreBytes(document), test::ReadAll(shared / "original"));
    while (document.State().CanRedo())
        Command(window, "acRedo");
    EXPECT_EQ(StoreBytes(document), test::ReadAll(shared / "tip"));
    EXPECT_TRUE(document.State().IsStereo());
}

TEST(Recovery, AnEditorKilledInsideALongStepComesBackAsBeforeTheStepAndSaysSo) {
    test::App();
    test::TTempDir shared;
    WriteWave(shared / "song.wav", 3'000'000);
    KillWhenReady(StartChild("LongStep", shared.Path()), shared.Path());

    TAnsweringMachine user;
    user.DialogAnswers = {Accept};
    TfmQuill window;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Documents().isEmpty(); }, 5000));
    ASSERT_EQ(user.Messages.size(), 1);
    EXPECT_TRUE(user.Messages.front().contains("did not finish")) << user.Messages.front().toStdString();
    TfmAudio& document = *window.Documents().front();
    EXPECT_EQ(StoreBytes(document), test::ReadAll(shared / "before"));
    EXPECT_EQ(document.State().History().HistoryCount(), 2);
}

TEST(Recovery, DecliningDeletesTheDocumentsFiles) {
    test::App();
    test::TTempDir shared;
    WriteWave(shared / "song.wav", 20000);
    KillWhenReady(StartChild("Edits", shared.Path()), shared.Path());

    TAnsweringMachine user;
    user.DialogAnswers = {Decline};
    TfmQuill window;
    ASSERT_TRUE(QTest::qWaitFor([&] { return user.Dialogs.size() == 1; }, 5000));
    QTest::qWait(50);
    EXPECT_TRUE(window.Documents().isEmpty());
    // Only the clipboard file of the killed editor may stay: no journal, store or undo file.
    for (const auto& entry : std::filesystem::directory_iterator(Cfg().TempFolder)) {
        EXPECT_NE(entry.path().extension(), ".tqj") << entry.path();
        EXPECT_FALSE(entry.path().filename().string().starts_with("File")) << entry.path();
    }
}

// Files given at start wait until the recovery prompt is answered: opened from the
// prompt's own event loop, they would open behind it and bring the main window above it.
TEST(Recovery, FilesOfTheStartOpenOnceTheRecoveryPromptIsAnswered) {
    test::App();
    test::TTempDir shared;
    WriteWave(shared / "song.wav", 20000);
    WriteWave(shared / "other.wav", 1000);
    KillWhenReady(StartChild("Edits", shared.Path()), shared.Path());

    // Dialogs run modally with their own event loop, as the program runs them.
    struct TModalDialogs : TAnsweringMachine {
        int Run(QDialog& dialog) override {
            Dialogs << dialog.objectName();
            return dialog.exec();
        }
    } user;
    TfmQuill window;
    window.AfterPrompts([&] { window.OpenFiles({QString::fromStdString((shared / "other.wav").string())}); });
    qsizetype documentsWhilePrompting = -1;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* prompt = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!prompt || prompt->objectName() != "fmRecover")
            return; // the open's own progress dialog included
        documentsWhilePrompting = window.Documents().size();
        prompt->reject();
    });
    answer.start(20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Documents().isEmpty(); }, 5000));
    EXPECT_EQ(user.Dialogs, QStringList({"fmRecover"}));
    EXPECT_EQ(documentsWhilePrompting, 0);
    ASSERT_EQ(window.Documents().size(), 1);
    EXPECT_EQ(window.Documents().front()->Caption(), "other.wav");
}

TEST(Recovery, ASecondEditorNeitherOffersNorDeletesARunningOnesFiles) {
    test::App();
    test::TTempDir shared;
    WriteWave(shared / "song.wav", 20000);
    TAnsweringMachine user;
    TfmQuill window;
    window.show();
    TfmAudio* document = window.OpenDocument(QString::fromStdString((shared / "song.wav").string()));
    ASSERT_NE(document, nullptr);
    Select(*document, 100, 900);
    Command(window, "acMute");
    const std::string stem = document->Store()->FileName().stem().string();
    const auto files = TempFilesOfStore(stem);
    ASSERT_EQ(files.size(), 3u) << "store, journal and the mute's undo file";

    EXPECT_EQ(ExitCodeOf(StartChild("SecondEditor", shared.Path())), 0);
    EXPECT_EQ(test::ReadAll(shared / "dialogs"), std::vector<char>()) << "nothing was offered";
    EXPECT_EQ(TempFilesOfStore(stem), files);
    Command(window, "acUndo");
    EXPECT_EQ(document->State().History().HistoryRow(), 0);
}

} // namespace
} // namespace tq::ui
