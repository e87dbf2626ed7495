// Window geometry as the user meets it: the document window's bottom row in a narrow
// window, and the main window's placement on a screen smaller than the one it was
// saved on.
#include "ui/document/TfmAudio.h"
#include "ui/shell/TfmQuill.h"
#include "UiFixture.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QScreen>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tq::ui {
namespace {

// A few seconds of silence, enough for every read-out to show hours to milliseconds.
void FillWithSilence(TfmAudio& document, int64_t frames) {
    const std::vector<int16_t> silence(static_cast<size_t>(frames * 2), 0);
    document.Store()->SetPosition(0);
    document.Store()->Write(silence.data(), static_cast<int64_t>(silence.size() * 2));
    document.State().RefreshDataInfo();
    document.State().ZoomOutFull();
}

// The bottom row's widgets, left to right.
std::vector<QWidget*> BottomRow(TfmAudio& document) {
    std::vector<QWidget*> row;
    for (const char* name : {"sbPlay", "sbPlayFromStart", "sbStop", "sbGotoStart", "sbGotoEnd", "pBar", "pnlZoom",
                             "pnlPosition", "pnlStart", "pnlEnd"})
        row.push_back(document.findChild<QWidget*>(name));
    return row;
}

void ExpectRowFits(TfmAudio& document, const std::string& what) {
    const std::vector<QWidget*> row = BottomRow(document);
    for (size_t i = 0; i < row.size(); ++i) {
        ASSERT_NE(row[i], nullptr) << what;
        const std::string name = row[i]->objectName().toStdString();
        EXPECT_TRUE(document.rect().contains(row[i]->geometry())) << what << ": " << name << " outside the window";
        for (size_t j = i + 1; j < row.size(); ++j) {
            EXPECT_FALSE(row[i]->geometry().intersects(row[j]->geometry()))
                << what << ": " << name << " overlaps " << row[j]->objectName().toStdString();
        }
        if (auto* panel = qobject_cast<QLabel*>(row[i])) {
            EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()), panel->contentsRect().width())
                << what << ": \"" << panel->text().toStdString() << "\" clipped in " << name;
        }
    }
}

TEST(DocumentWindow, ANarrowWindowsBottomRowNeitherOverlapsNorClips) {
    test::App();
    TfmQuill window;
    window.resize(900, 600);
    window.show();
    TfmAudio* document = window.NewDocument(44100, 2);
    ASSERT_NE(document, nullptr);
    FillWithSilence(*document, 3 * 44100 + 1234);
    document->Step(1, 10); // the progress bar shows too
    ASSERT_TRUE(document->findChild<QProgressBar*>("pBar")->isVisible());
    QWidget* frame = document->parentWidget();

    for (const TTimeFormat format : {TTimeFormat::Samples, TTimeFormat::Time, TTimeFormat::Seconds}) {
        const std::string what = "format " + std::to_string(static_cast<int>(format));
        document->State().SetTimeFormat(format);
        frame->resize(200, 400); // as narrow as it goes
        QCoreApplication::processEvents();
        EXPECT_LT(frame->width(), 700) << what;
        EXPECT_GE(document->width(), document->minimumWidth()) << what;
        ExpectRowFits(*document, what + ", whole document");
        // The finest zoom at the end: the longest times and the most decimals.
        document->State().SetCursor(document->State().SampleCount());
        for (int i = 0; i < 20; ++i)
            document->State().ZoomInTime();
        ExpectRowFits(*document, what + ", finest zoom");
        document->State().SelectAll();
        ExpectRowFits(*document, what + ", all selected");
        document->State().ClearSelection();
        document->State().ZoomOutFull();
    }
    document->Step(10, 10);
}

TEST(MainWindow, AStoredPlacementLargerThanTheScreenIsFittedAndKeptWhenUntouched) {
    test::App();
    test::TAnsweringMachine user; // "Close the software": Yes, both times
    user.Answers = {QMessageBox::Yes, QMessageBox::Yes};
    const auto store = [](TfmQuill& window, int width, int height) {
        window.Settings().WriteInteger("fmQuill", "Left", 0);
        window.Settings().WriteInteger("fmQuill", "Top", 0);
        window.Settings().WriteInteger("fmQuill", "width", width);
        window.Settings().WriteInteger("fmQuill", "height", height);
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    {
        TfmQuill saver;
        store(saver, screen.width() * 2, screen.height() * 2);
    }
    {
        // As a window saved at scale factor 1 meets a screen at scale factor 2.
        TfmQuill window;
        EXPECT_TRUE(screen.contains(window.geometry())) << window.width() << "x" << window.height();
        window.show();
        ASSERT_TRUE(window.close());
        EXPECT_EQ(window.Settings().ReadInteger("fmQuill", "width", 0), screen.width() * 2)
            << "a window nobody moved keeps its stored size";
    }
    {
        TfmQuill window;
        window.show();
        window.resize(window.width() - 40, window.height() - 30);
        const QSize resized = window.size();
        ASSERT_TRUE(window.close());
        EXPECT_EQ(window.Settings().ReadInteger("fmQuill", "width", 0), resized.width());
        EXPECT_EQ(window.Settings().ReadInteger("fmQuill", "height", 0), resized.height());
        store(window, 1000, 700);
    }
}

} // namespace
} // namespace tq::ui
