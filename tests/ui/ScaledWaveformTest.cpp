// The document window on a screen scaled by 2, as QT_SCALE_FACTOR=2 makes it. A binary
// of its own: the scale factor holds for the whole application.
#include "ui/document/TfmAudio.h"
#include "ui/document/WavePane.h"
#include "ui/document/WaveformRenderer.h"
#include "ui/shell/TfmQuill.h"
#include "UiFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tq::ui {
namespace {

TEST(ScaledScreen, TheWaveformIsDrawnAtTheScreensResolution) {
    setenv("QT_SCALE_FACTOR", "2", 1);
    test::App();
    TfmQuill window;
    window.resize(700, 500);
    window.show();
    TfmAudio* document = window.NewDocument(8000, 1);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->devicePixelRatioF(), 2.0);
    const std::vector<int16_t> silence(16000, 0);
    document->Store()->SetPosition(0);
    document->Store()->Write(silence.data(), static_cast<int64_t>(silence.size() * 2));
    document->State().RefreshDataInfo();
    document->State().ZoomOutFull();

    const QImage& picture = document->CleanPicture(0);
    const QSize pane = document->Pane(0)->size();
    EXPECT_EQ(picture.size(), pane * 2);
    EXPECT_EQ(picture.devicePixelRatio(), 2.0);
    // Silence traces the centre line one device pixel thick: drawn finely, not enlarged.
    const int mid = picture.height() / 2;
    const int x = picture.width() / 3;
    EXPECT_EQ(picture.pixelColor(x, mid), kWaveColour);
    EXPECT_NE(picture.pixelColor(x, mid - 1), kWaveColour);
    EXPECT_NE(picture.pixelColor(x, mid + 1), kWaveColour);
    // Overlays are placed in pane pixels: the cursor's triangles at the pane's top and
    // bottom edges, which are twice as many device rows apart.
    document->State().SetCursor(8000);
    const int cursor = 2 * static_cast<int>(document->State().SampleToX(8000));
    const QImage composed = document->ComposedPane(0);
    ASSERT_EQ(composed.size(), picture.size());
    EXPECT_EQ(composed.pixelColor(cursor + 4, 1), kCursorColour);
    EXPECT_EQ(composed.pixelColor(cursor + 4, composed.height() - 2), kCursorColour);
}

} // namespace
} // namespace tq::ui
