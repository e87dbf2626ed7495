// Figures of the editor's windows: a full waveform drawing of a 60-minute stereo
// document 1,200 pixels wide (goal 30 ms) for a new zoom level, the same level again and
// a scrolled view, the samples read when only the cursor or the play line moves (goal 0),
// and the start to a usable main window (goal 0.5 s).
#include "engine/document/TtqFileStream.h"
#include "ui/document/TfmAudio.h"
#include "ui/document/WaveformRenderer.h"
#include "ui/shell/TfmQuill.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

double Ms(TClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct TFigure {
    double Best = 1e9;
    double Total = 0;
    int Runs = 0;
    void Add(double ms) {
        Best = std::min(Best, ms);
        Total += ms;
        ++Runs;
    }
    double Mean() const { return Total / Runs; }
};

std::filesystem::path MakeStore(const std::filesystem::path& folder, int64_t frames) {
    const auto file = folder / "bench-60min.wfc";
    std::ofstream out(file, std::ios::binary);
    std::vector<int16_t> block(2 * 65536);
    for (int64_t done = 0; done < frames; done += 65536) {
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<int16_t>((done * 2 + static_cast<int64_t>(i)) * 7919 % 60000 - 30000);
        const int64_t n = std::min<int64_t>(65536, frames - done);
        out.write(reinterpret_cast<const char*>(block.data()), n * 4);
    }
    return file;
}

} // namespace

int main(int argc, char* argv[]) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const auto folder = std::filesystem::temp_directory_path() / "tq-bench-ui";
    std::filesystem::create_directories(folder);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);

    const auto started = TClock::now();
    QApplication app(argc, argv);
    auto window = std::make_unique<tq::ui::TfmQuill>();
    window->show();
    QCoreApplication::processEvents();
    const double startMs = Ms(TClock::now() - started);

    const int64_t frames = 60LL * 60 * 44100;
    const auto storeFile = MakeStore(folder, frames);
    tq::TtqFileStream store(storeFile, tq::fmOpenRead);
    tq::ui::TWaveformRequest request;
    request.Store = &store;
    request.Stereo = true;
    request.SampleCount = frames;
    request.ViewEnd = frames;
    request.ZoomLevel = tq::MaxZoomLevel(frames);
    QImage left(1200, 150, QImage::Format_RGB32);
    QImage right(1200, 150, QImage::Format_RGB32);
    tq::ui::DrawWaveform(request, left, &right); // warm the system's cache of the file
    // Cold: a zoom level drawn for the first time reads every sample anew. Warm: the same
    // level drawn again (resize, scroll back) takes the sparse samples from the document's
    // cache. Scroll: the view moved by a tenth reads only the tenth it has not seen.
    tq::ui::TSampleCache cache;
    request.Cache = &cache;
    constexpr int kRuns = 10;
    const auto timed = [&](const std::function<void()>& before, int64_t& reads) {
        TFigure figure;
        for (int run = 0; run < kRuns; ++run) {
            before();
            const auto t0 = TClock::now();
            reads = tq::ui::DrawWaveform(request, left, &right);
            figure.Add(Ms(TClock::now() - t0));
        }
        return figure;
    };
    int64_t reads = 0;
    const TFigure cold = timed([&] { cache.Clear(); }, reads);
    const TFigure warm = timed([] {}, reads);
    const int64_t tenth = frames / 10;
    const TFigure scroll = timed(
        [&] {
            cache.Clear();
            request.ViewStart = 0;
            request.ViewEnd = frames - tenth;
            tq::ui::DrawWaveform(request, left, &right);
            request.ViewStart = tenth;
            request.ViewEnd = frames;
        },
        reads);

    // Cursor and play line moves in a document window repaint from the clean pictures.
    tq::ui::TfmAudio* document = window->NewDocument(44100, 2);
    std::vector<int16_t> second(2 * 44100 * 10, 1000);
    document->Store()->SetPosition(0);
    document->Store()->Write(second.data(), static_cast<int64_t>(second.size() * 2));
    document->State().RefreshDataInfo();
    document->State().ZoomOutFull();
    const int64_t before = document->TotalSamplesRead();
    for (int64_t cursor = 0; cursor < 44100 * 10; cursor += 44100) {
        document->State().SetCursor(cursor);
        document->Redraw(false);
        (void)document->ComposedPane(0);
    }
    const int64_t cursorReads = document->TotalSamplesRead() - before;

    std::printf("start to usable main window: %.1f ms (goal <= 500 ms, ratio %.2f)\n", startMs, startMs / 500);
    for (const auto& [name, figure] : {std::pair{"cold", cold}, std::pair{"warm", warm}, std::pair{"scrolled by a tenth", scroll}})
        std::printf("full redraw, 60 min stereo, 1200 px, %s: best %.2f ms, mean %.2f ms, %lld samples walked "
                    "(goal <= 30 ms, ratio %.2f)\n",
                    name, figure.Best, figure.Mean(), static_cast<long long>(reads), figure.Mean() / 30);
    std::printf("samples read by 10 cursor moves: %lld (goal 0)\n", static_cast<long long>(cursorReads));
    window.reset();
    std::filesystem::remove_all(folder);
    return cursorReads == 0 ? 0 : 1;
}
