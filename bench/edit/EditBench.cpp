// Edits of a long stereo document, as ratios to the system's own tools moving the same
// bytes in the same run: dd copying what a splice moves, cat reading the store once. Each
// operation runs in a child process of its own, so its peak memory is its own; the
// figures for a short and a long document show whether memory grows with the length.
//   bench_edit [minutes, default 60] [folder, default the system temp folder]
#include "bench/ChildRun.h"
#include "engine/document/DocumentState.h"
#include "engine/edit/Copy2cb.h"
#include "engine/edit/EditCommands.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace tq;

namespace {

constexpr int32_t kRate = 44100;
constexpr int64_t kFrameBytes = 4;
constexpr int64_t kRangeFrames = 10 * kRate; // ten seconds cut, deleted or pasted
constexpr int kRuns = 3;

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Shell(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

double BestOfShell(const std::string& command) {
    double best = 1e9;
    for (int i = 0; i < kRuns; ++i)
        best = std::min(best, Seconds([&] { Shell(command); }));
    return best;
}

void MakeStore(const std::filesystem::path& file, int64_t frames) {
    TtqFileStream store(file, fmCreate);
    std::vector<int16_t> block(1 << 20);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<int16_t>(i * 31);
    const int64_t bytes = frames * kFrameBytes;
    for (int64_t written = 0; written < bytes; written += static_cast<int64_t>(block.size() * 2))
        store.Write(block.data(), std::min<int64_t>(static_cast<int64_t>(block.size() * 2), bytes - written));
}

struct TTimes {
    double Execute = 1e9;
    double Undo = 1e9;
};

using TMeasured = bench::TChildRun<TTimes>;

TMeasured InChild(const std::function<TTimes()>& work) {
    const TMeasured measured = bench::InChild(work);
    if (!measured.Ok)
        std::fprintf(stderr, "a benchmark child failed\n");
    return measured;
}

struct TOperationCase {
    const char* Name;
    bool ComparesWithReading; // else with dd copying the moved bytes
    std::function<void(TDocumentState&, TCopy2cb&, int64_t frames)> Prepare;
    std::function<bool(TDocumentState&, TCopy2cb&)> Run;
};

TTimes RunCase(const TOperationCase& c, const std::filesystem::path& storeFile, const std::filesystem::path& folder) {
    TtqFileStream store(storeFile, fmOpenReadWrite | fmShareDenyNone);
    TtqAudiodata data;
    data.Store = &store;
    data.ChannelMode = 1;
    data.SampleRate = kRate;
    TDocumentState document;
    document.AttachData(data);
    TCopy2cb clipboard(folder);
    TTimes best;
    for (int i = 0; i < kRuns; ++i) {
        c.Prepare(document, clipboard, document.SampleCount());
        bool ran = false;
        best.Execute = std::min(best.Execute, Seconds([&] { ran = c.Run(document, clipboard); }));
        if (!ran)
            std::exit(1);
        best.Undo = std::min(best.Undo, Seconds([&] {
                                 if (!document.Undo())
                                     std::exit(1);
                             }));
    }
    return best;
}

void SelectMiddle(TDocumentState& document, int64_t frames, int64_t length) {
    TSelRegion selection;
    selection.Exists = selection.Complete = true;
    selection.Start = frames / 2;
    selection.End = frames / 2 + length;
    selection.Channel = kChannelBoth;
    document.SetSelection(selection);
}

const std::vector<TOperationCase>& Cases() {
    static const std::vector<TOperationCase> cases = {
        {"Delete", false, [](auto& d, auto&, int64_t n) { SelectMiddle(d, n, kRangeFrames); },
         [](auto& d, auto&) { return DeleteCommand(d); }},
        {"Cut", false, [](auto& d, auto&, int64_t n) { SelectMiddle(d, n, kRangeFrames); },
         [](auto& d, auto& cb) { return CutCommand(d, cb); }},
        {"Paste Insert", false,
         [](auto& d, auto& cb, int64_t n) {
             SelectMiddle(d, n, kRangeFrames);
             CopyCommand(d, cb);
             d.ClearSelection();
             d.SetCursor(n / 2);
         },
         [](auto& d, auto& cb) { return PasteInsertCommand(d, cb); }},
        {"Mute", true, [](auto& d, auto&, int64_t n) { SelectMiddle(d, 0, n); },
         [](auto& d, auto&) { return MuteCommand(d); }},
        {"Convert to mono", true, [](auto&, auto&, int64_t) {}, [](auto& d, auto&) { return ConvertMonoCommand(d); }},
    };
    return cases;
}

// Bytes a splice in the middle reads and writes once each: the tail behind the range
// and the range itself (its undo copy, or the clip).
int64_t MovedBytes(int64_t frames) { return (frames - frames / 2) * kFrameBytes; }

} // namespace

int main(int argc, char** argv) {
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 60;
    const std::filesystem::path folder = argc > 2 ? argv[2] : std::filesystem::temp_directory_path();
    const auto work = folder / ("bench-edit-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    const auto longStore = work / "File1.wfc";
    const auto shortStore = work / "File2.wfc";
    const int64_t frames = int64_t{minutes} * 60 * kRate;
    MakeStore(longStore, frames);
    MakeStore(shortStore, frames / 6);
    const std::string copy = (work / "peer.raw").string();
    const int64_t size = frames * kFrameBytes;
    const double readOnce = BestOfShell("cat '" + longStore.string() + "' > /dev/null");
    const double ddMoved = BestOfShell("dd if='" + longStore.string() + "' of='" + copy +
                                       "' bs=64K iflag=skip_bytes,count_bytes skip=" + std::to_string(size / 2) +
                                       " count=" + std::to_string(MovedBytes(frames)) + " status=none");
    std::filesystem::remove(copy);

    std::printf("stereo 44.1 kHz store of %d minutes (%lld MiB); peers: cat %.3f s, dd of the moved bytes %.3f s\n",
                minutes, static_cast<long long>(size >> 20), readOnce, ddMoved);
    std::printf("%-16s %9s %9s %9s %9s %12s %12s\n", "operation", "exec (s)", "ratio", "undo (s)", "ratio",
                "peak KiB", "peak KiB/6");
    const TMeasured idle = InChild([] { return TTimes{0, 0}; });
    for (const TOperationCase& c : Cases()) {
        const TMeasured full = InChild([&] { return RunCase(c, longStore, work); });
        const TMeasured sixth = InChild([&] { return RunCase(c, shortStore, work); });
        const double peer = c.ComparesWithReading ? readOnce : ddMoved;
        std::printf("%-16s %9.3f %9.2f %9.3f %9.2f %12ld %12ld\n", c.Name, full.Value.Execute,
                    full.Value.Execute / peer, full.Value.Undo, full.Value.Undo / peer, full.PeakKiB,
                    sixth.PeakKiB);
    }
    std::printf("peak KiB of an idle child: %ld; goals: splices <= 1.3 x dd, mute and conversion <= 2.5 x cat\n",
                idle.PeakKiB);
    std::filesystem::remove_all(work);
    return 0;
}
