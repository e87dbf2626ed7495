// Figures of the editor's windows: opening a 60-minute stereo document by kernel copy
// with its decimated copy read back, against the copy alone; full waveform drawings of it
// 1,200 pixels wide at every zoom level, each the first at its level (goal 5 ms for every
// one), against the drawing that reads its frames from the file; what the store actually
// reads from its file; the samples read when only the cursor moves (goal 0); and the start
// to a usable main window (goal 0.5 s). The machine may be shared: minimum and median of
// interleaved rounds.
#include "bench/Rounds.h"
#include "engine/document/TtqFileStream.h"
#include "ui/document/TfmAudio.h"
#include "ui/document/WaveformRenderer.h"
#include "ui/shell/TfmQuill.h"

#include <QApplication>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;
using tq::bench::Median;
using tq::bench::Minimum;

double Ms(TClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The processor time of this thread: on a shared machine the wall time also counts
// the time others held the processor.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

std::filesystem::path MakeSource(const std::filesystem::path& folder, int64_t frames) {
    const auto file = folder / "bench-60min.raw";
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

// The decoder's way into the store: kernel copies of 16 MB pieces.
template <typename TStore> double CopyInPieces(TStore& store, const tq::THandleStream& source) {
    constexpr int64_t kPieceBytes = 16 << 20;
    const auto t0 = TClock::now();
    for (int64_t done = 0; done < source.Size(); done += kPieceBytes)
        store.CopyRangeFrom(source, done, std::min(kPieceBytes, source.Size() - done));
    return Ms(TClock::now() - t0);
}

// Minimum and median of a figure over rounds.
struct TSeries {
    std::vector<double> Ms;
    std::vector<double> CpuMs;
    std::vector<double> Reads;
    void Add(double ms, double cpuMs, int64_t reads) {
        Ms.push_back(ms);
        CpuMs.push_back(cpuMs);
        Reads.push_back(static_cast<double>(reads));
    }
};

void PrintRow(const char* name, const TSeries& fast, const TSeries& file) {
    std::printf("  %-22s fast min %6.2f median %6.2f ms (cpu median %5.2f), %5.0f store reads | from the file min "
                "%6.2f median %6.2f ms (cpu median %5.2f), %5.0f store reads\n",
                name, Minimum(fast.Ms), Median(fast.Ms), Median(fast.CpuMs), Median(fast.Reads), Minimum(file.Ms),
                Median(file.Ms), Median(file.CpuMs), Median(file.Reads));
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
    const tq::THandleStream source(MakeSource(folder, frames), tq::fmOpenRead);
    std::unique_ptr<tq::TtqFileStream> store;
    std::vector<double> openMs, copyMs;
    for (int round = 0; round < 3; ++round) {
        store = std::make_unique<tq::TtqFileStream>(folder / "store.wfc", tq::fmCreate);
        openMs.push_back(CopyInPieces(*store, source));
        tq::THandleStream plain(folder / "plain.wfc", tq::fmCreate);
        copyMs.push_back(CopyInPieces(plain, source));
    }
    const int64_t storeBytes = store->Size();
    const int64_t copyBytes = store->Decimated().MemoryBytes();

    tq::ui::TWaveformRequest request;
    request.Store = store.get();
    request.Stereo = true;
    request.SampleCount = frames;
    const int maxZoom = tq::MaxZoomLevel(frames);
    QImage left(1200, 150, QImage::Format_RGB32);
    QImage right(1200, 150, QImage::Format_RGB32);
    // One drawing of the view, after the store's own page cache is dropped.
    const auto draw = [&](bool fast, TSeries& series) {
        request.Fast = fast;
        store->ResetBuffers();
        const int64_t reads = store->FileReads();
        const double cpu0 = ThreadCpuMs();
        const auto t0 = TClock::now();
        tq::ui::DrawWaveform(request, left, &right);
        const double ms = Ms(TClock::now() - t0);
        series.Add(ms, ThreadCpuMs() - cpu0, store->FileReads() - reads);
        return ms;
    };
    const auto view = [&](int zoom, int64_t start, int64_t end) {
        request.ZoomLevel = zoom;
        request.ViewStart = start;
        request.ViewEnd = end;
    };

    const auto cleanUp = [&] {
        window.reset();
        store.reset();
        std::filesystem::remove_all(folder);
    };
    constexpr int kLevels = 13;
    // For a profiler: only the fast drawings of every zoom level, many times over.
    if (argc > 1 && std::string_view(argv[1]) == "--fast-redraws-only") {
        TSeries fast;
        for (int round = 0; round < 200; ++round)
            for (int zoom = maxZoom; zoom > maxZoom - kLevels; --zoom) {
                tq::ui::TSampleCache cache;
                request.Cache = &cache;
                const int64_t half = zoom == maxZoom ? frames / 2 : int64_t{1} << zoom;
                view(zoom, frames / 2 - half, frames / 2 + half);
                draw(true, fast);
            }
        std::printf("fast redraws: min %.2f median %.2f ms (cpu median %.2f)\n", Minimum(fast.Ms), Median(fast.Ms),
                    Median(fast.CpuMs));
        cleanUp();
        return 0;
    }

    // Each round is a document seen for the first time: fresh caches, every zoom level
    // from the whole document in, then the whole document again and scrolled by a tenth.
    constexpr int kRounds = 7;
    // Index 1 holds the fast drawing's figures, 0 those of the drawing from the file.
    std::map<int, std::array<TSeries, 2>> levels;
    TSeries again[2], scrolled[2], slowest[2];
    for (int round = 0; round < kRounds; ++round) {
        tq::ui::TSampleCache caches[2];
        double worst[2] = {0, 0};
        double worstCpu[2] = {0, 0};
        const auto both = [&](TSeries* series) {
            for (const int fast : {1, 0}) {
                request.Cache = &caches[fast];
                worst[fast] = std::max(worst[fast], draw(fast != 0, series[fast]));
                worstCpu[fast] = std::max(worstCpu[fast], series[fast].CpuMs.back());
            }
        };
        for (int zoom = maxZoom; zoom > maxZoom - kLevels; --zoom) {
            const int64_t half = zoom == maxZoom ? frames / 2 : int64_t{1} << zoom;
            view(zoom, frames / 2 - half, frames / 2 + half);
            both(levels[zoom].data());
        }
        view(maxZoom, 0, frames);
        both(again);
        view(maxZoom, frames / 10, frames);
        both(scrolled);
        for (const int fast : {1, 0})
            slowest[fast].Add(worst[fast], worstCpu[fast], 0);
    }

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
    std::printf("open 60 min stereo by kernel copy in 16 MB pieces, 3 rounds interleaved: with the decimated copy "
                "read back min %.1f median %.1f ms; the copy alone min %.1f median %.1f ms; ratio median %.2f\n",
                Minimum(openMs), Median(openMs), Minimum(copyMs), Median(copyMs), Median(openMs) / Median(copyMs));
    std::printf("decimated copy: %lld bytes in memory, %.3f %% of the store's %lld bytes (goal < 1 %%)\n",
                static_cast<long long>(copyBytes), 100.0 * static_cast<double>(copyBytes) / static_cast<double>(storeBytes),
                static_cast<long long>(storeBytes));
    std::printf("full redraws of 60 min stereo at 1200 px, accuracy %d, %d rounds, fast drawing and the drawing "
                "from the file interleaved; the first at each zoom level, centred:\n",
                request.Accuracy, kRounds);
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        char name[40];
        std::snprintf(name, sizeof name, "zoom %d%s", level->first, level->first == maxZoom ? " (whole)" : "");
        PrintRow(name, level->second[1], level->second[0]);
    }
    PrintRow("whole again", again[1], again[0]);
    PrintRow("scrolled by a tenth", scrolled[1], scrolled[0]);
    std::printf("every full redraw of a 60-minute document, the first at a new zoom included (slowest of each round): "
                "fast min %.2f median %.2f ms (goal <= 5 ms; cpu min %.2f median %.2f); from the file min %.2f "
                "median %.2f ms (cpu min %.2f median %.2f)\n",
                Minimum(slowest[1].Ms), Median(slowest[1].Ms), Minimum(slowest[1].CpuMs), Median(slowest[1].CpuMs),
                Minimum(slowest[0].Ms), Median(slowest[0].Ms), Minimum(slowest[0].CpuMs), Median(slowest[0].CpuMs));
    std::printf("samples read by 10 cursor moves: %lld (goal 0)\n", static_cast<long long>(cursorReads));
    cleanUp();
    return cursorReads == 0 ? 0 : 1;
}
