#include "ui/document/WaveformRenderer.h"

#include "engine/edit/EditCommands.h"
#include "engine/effects/EffectFixture.h"
#include "support/DecimatedCopyCheck.h"
#include "UiFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

namespace tq::ui {
namespace {

// A view as fractions of the document, so that one table serves every length.
struct TView {
    int Zoom;
    double Start;
    double Length;
    int Accuracy;
};

// The pictures' size and what is drawn besides the waveform.
struct TPicture {
    int Width = 240;
    int Height = 90;
    int Divisor = 65536;
    bool Lines = true;
};

std::string Describe(const TView& view) {
    return "zoom " + std::to_string(view.Zoom) + " from " + std::to_string(view.Start) + " over " +
           std::to_string(view.Length) + " at accuracy " + std::to_string(view.Accuracy);
}

// Draws the view twice, the fast way and the reference way (every frame from the file,
// every line through QPainter), and expects the same pixels. Where the quantized frames
// lie whole strides apart the fast drawing takes them all from the store's decimated
// copy: at most the last frame comes from the file.
void ExpectSameDrawing(TtqFileStream& store, bool stereo, const TView& view, const std::string& what,
                       const TPicture& picture = {}) {
    const int frameBytes = stereo ? 4 : 2;
    const int64_t count = store.Size() / frameBytes;
    TWaveformRequest request;
    request.Store = &store;
    request.Stereo = stereo;
    request.SampleCount = count;
    request.ViewStart = static_cast<int64_t>(view.Start * static_cast<double>(count));
    request.ViewEnd = std::min(count, request.ViewStart + static_cast<int64_t>(view.Length * static_cast<double>(count)));
    request.ZoomLevel = view.Zoom;
    request.Accuracy = view.Accuracy;
    request.Divisor = picture.Divisor;
    request.CentreLine = request.QuarterLines = picture.Lines;
    TSampleCache cache;
    request.Cache = &cache;
    const QSize size(picture.Width, picture.Height);
    QImage fast[2] = {QImage(size, QImage::Format_RGB32), QImage(size, QImage::Format_RGB32)};
    QImage direct[2] = {fast[0].copy(), fast[1].copy()};

    const int64_t readsBefore = store.FileReads();
    DrawWaveform(request, fast[0], &fast[1]);
    const int64_t fastReads = store.FileReads() - readsBefore;
    request.Fast = false;
    request.Cache = nullptr;
    DrawWaveform(request, direct[0], &direct[1]);

    const std::string where = what + ", " + Describe(view) + " in " + std::to_string(picture.Width) + " x " +
                              std::to_string(picture.Height) + " / " + std::to_string(picture.Divisor);
    EXPECT_EQ(fast[0], direct[0]) << where;
    if (stereo) {
        EXPECT_EQ(fast[1], direct[1]) << where;
    }
    const int64_t quantizer = std::max<int64_t>(1, std::llround(std::pow(2.0, view.Zoom - 8)) / view.Accuracy);
    if (quantizer * frameBytes % TDecimatedCopy::kStrideBytes == 0) {
        EXPECT_LE(fastReads, 1) << where;
    }
}

// Loud, quiet and changing quickly: neighbouring frames differ, so a frame taken from
// the wrong place shows.
std::vector<int16_t> Signal(int64_t values) {
    std::vector<int16_t> signal(static_cast<size_t>(values));
    for (size_t i = 0; i < signal.size(); ++i) {
        const double wave = 20000 * std::sin(static_cast<double>(i) * 0.0007);
        signal[i] = static_cast<int16_t>(wave + static_cast<double>((i * 2654435761u) >> 20 & 0x1FFF) - 4096);
    }
    return signal;
}

TEST(FastWaveform, DrawsWhatTheFileHoldsAtEveryZoomOffsetAndAccuracy) {
    test::App();
    const int64_t frames = int64_t{1} << 21;
    const std::vector<TView> views = {
        {20, 0, 1, 1},         {20, 0, 1, 8},         {20, 0, 1, 16},        {20, 0, 1, 32},
        {20, 0, 1, 24},        {18, 0.37, 0.25, 1},   {18, 0.37, 0.25, 4},   {18, 0.37, 0.25, 8},
        {16, 0.9374, 1, 1},    {16, 0.9374, 1, 2},    {24, 0.00001, 1, 1},   {13, 0.5, 0.004, 1},
    };
    for (const bool stereo : {true, false}) {
        test::TEditDocument document(frames, stereo);
        document.SetValues(Signal(frames * (stereo ? 2 : 1)));
        ASSERT_TRUE(test::DecimatedCopyMatchesFile(document.Store()));
        for (const TView& view : views)
            ExpectSameDrawing(document.Store(), stereo, view, stereo ? "stereo" : "mono");
    }
}

// Pictures one pixel wide or high, odd heights, tall ones whose columns are longer than
// the fast drawing writes itself, peaks clipped at the top and bottom by a vertical zoom,
// with and without the centre and quarter lines; full-scale samples reach past the bottom
// row even unzoomed. Zoomed in far enough the trace is a polyline with sample squares.
TEST(FastWaveform, DrawsWhatTheFileHoldsInEveryPictureShape) {
    test::App();
    const int64_t frames = int64_t{1} << 18;
    std::vector<int16_t> values = Signal(frames * 2);
    for (size_t i = 0; i < values.size(); i += 997)
        values[i] = i % 2 ? int16_t{32767} : int16_t{-32768};
    const std::vector<TPicture> pictures = {
        {1, 90},     {2, 90},   {240, 1},    {240, 2},        {240, 91},
        {1200, 150}, {37, 600}, {240, 2400}, {240, 90, 8192}, {240, 90, 65536, false},
    };
    const std::vector<TView> views = {
        {21, 0, 1, 32},      {18, 0.2, 0.3, 1},          {17, 0.1, 0.5, 32},
        {14, 0.3, 0.004, 4}, {5, 0.6, 30.0 / frames, 1}, {4, 0.6, 17.0 / frames, 1},
    };
    for (const bool stereo : {true, false}) {
        test::TEditDocument document(frames, stereo);
        document.SetValues(std::vector<int16_t>(values.begin(), values.begin() + frames * (stereo ? 2 : 1)));
        for (const TPicture& picture : pictures)
            for (const TView& view : views)
                ExpectSameDrawing(document.Store(), stereo, view, stereo ? "stereo" : "mono", picture);
    }
}

// Every kind of change the user makes, one after the other on one document: after each
// the copy holds what the file holds and the drawings agree.
TEST(FastWaveform, DrawsWhatTheFileHoldsAfterEveryKindOfChange) {
    test::App();
    test::TEffectDocument document(600000, true);
    document.SetValues(Signal(1200000));
    TDocumentState& state = document.State();
    const auto take = document.Dir() / "take.raw";
    const auto takeValues = Signal(140002);
    std::ofstream(take, std::ios::binary)
        .write(reinterpret_cast<const char*>(takeValues.data()), static_cast<std::streamsize>(takeValues.size() * 2));
    const std::vector<std::pair<const char*, std::function<bool()>>> changes = {
        {"insert silence", [&] { state.SetCursor(100003); return InsertSilenceCommand(state, 0.0123f); }},
        {"delete", [&] { document.Select(200001, 260007); return DeleteCommand(state); }},
        {"cut", [&] { document.Select(10005, 30011); return CutCommand(state, document.Clipboard()); }},
        {"paste insert", [&] { state.SetCursor(400009); return PasteInsertCommand(state, document.Clipboard()); }},
        {"paste overwrite",
         [&] { document.Select(5001, 5002); return PasteOverwriteCommand(state, document.Clipboard()); }},
        {"mute of the right channel",
         [&] { document.Select(50000, 450000, kChannelRight); return MuteCommand(state); }},
        {"an effect applied", [&] { document.Select(123457, 345679); return document.Run("invert", {}); }},
        {"undo", [&] { return state.Undo(); }},
        {"undo again", [&] { return state.Undo(); }},
        {"redo", [&] { return state.Redo(); }},
        {"a recording appended",
         [&] { state.SetCursor(state.SampleCount()); return RecordingInsertCommand(state, take); }},
        {"convert to mono", [&] { return ConvertMonoCommand(state); }},
    };
    const std::vector<TView> views = {{18, 0, 1, 1}, {18, 0, 1, 4}, {17, 0.4, 0.5, 2}};
    for (const auto& [name, change] : changes) {
        ASSERT_TRUE(change()) << name;
        ASSERT_TRUE(test::DecimatedCopyMatchesFile(document.Store())) << name;
        for (const TView& view : views)
            ExpectSameDrawing(document.Store(), state.IsStereo(), view, name);
    }
}

} // namespace
} // namespace tq::ui
