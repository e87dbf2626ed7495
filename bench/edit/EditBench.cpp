// Edits of a long stereo document, as ratios to the system's own tools moving the same
// bytes in the same run: dd copying what a splice moves over an existing file of that size
// (an overwrite, as the splice's), cat reading the store once. Ours and the peer alternate
// round by round; the peers' start-up, measured on an empty input, is taken off. Each
// operation runs in a child process of its own, so its peak memory is its own; the figures
// for a short and a long document show whether memory grows with the length.
//   bench_edit [minutes, default 60] [rounds, default 3] [folder, default the system temp folder]
//              [operation, default all: only the one named, to profile it]
#include "bench/ChildRun.h"
#include "bench/Rounds.h"
#include "bench/ToolRun.h"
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
#include <unistd.h>
#include <vector>

using namespace tq;

namespace {

constexpr int32_t kRate = 44100;
constexpr int64_t kFrameBytes = 4;
constexpr int64_t kRangeFrames = 10 * kRate; // ten seconds cut, deleted or pasted

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
    double Execute = 0;
    double Undo = 0;
};

using TMeasured = bench::TChildRun<TTimes>;

TMeasured InChild(const std::function<TTimes()>& work) {
    const TMeasured measured = bench::InChild(work);
    if (!measured.Ok) {
        std::fprintf(stderr, "a benchmark child failed\n");
        std::exit(1);
    }
    return measured;
}

struct TOperationCase {
    const char* Name;
    bool ComparesWithReading; // else with dd copying the moved bytes
    std::function<void(TDocumentState&, TCopy2cb&, int64_t frames)> Prepare;
    std::function<bool(TDocumentState&, TCopy2cb&)> Run;
};

// One execution and its undo; the store is as before afterwards.
TTimes RunCase(const TOperationCase& c, const std::filesystem::path& storeFile, const std::filesystem::path& folder) {
    TtqFileStream store(storeFile, fmOpenReadWrite | fmShareDenyNone);
    TtqAudiodata data;
    data.Store = &store;
    data.ChannelMode = 1;
    data.SampleRate = kRate;
    TDocumentState document;
    document.AttachData(data);
    TCopy2cb clipboard(folder);
    c.Prepare(document, clipboard, document.SampleCount());
    TTimes times;
    bool ran = false;
    times.Execute = Seconds([&] { ran = c.Run(document, clipboard); });
    if (!ran)
        std::exit(1);
    times.Undo = Seconds([&] {
        if (!document.Undo())
            std::exit(1);
    });
    return times;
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
    const int rounds = argc > 2 ? std::max(3, std::atoi(argv[2])) : 3;
    const std::filesystem::path folder = argc > 3 ? argv[3] : std::filesystem::temp_directory_path();
    const std::string only = argc > 4 ? argv[4] : "";
    const auto work = folder / ("bench-edit-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    const auto longStore = work / "File1.wfc";
    const auto shortStore = work / "File2.wfc";
    const int64_t frames = int64_t{minutes} * 60 * kRate;
    MakeStore(longStore, frames);
    MakeStore(shortStore, frames / 6);
    const auto copy = work / "peer.raw";
    const auto empty = work / "empty.raw";
    MakeStore(copy, MovedBytes(frames) / kFrameBytes);
    MakeStore(empty, 0);
    const int64_t size = frames * kFrameBytes;
    const double catStart = bench::StartUpSeconds([&] { return bench::RunTool("cat", {empty.string()}, true); });
    const double ddStart = bench::StartUpSeconds(
        [&] { return bench::RunTool("dd", bench::DdOverwrite(empty.string(), copy.string(), 0, 0)); });
    const auto readOnce = [&] { return bench::RunTool("cat", {longStore.string()}, true).Seconds - catStart; };
    const auto ddMoved = [&] {
        return bench::RunTool("dd", bench::DdOverwrite(longStore.string(), copy.string(), size / 2, MovedBytes(frames)))
                   .Seconds -
               ddStart;
    };

    std::printf("stereo 44.1 kHz store of %d minutes (%lld MiB), %d rounds; start-up taken off the peers: cat %.4f s, "
                "dd %.4f s; the machine may be shared\n",
                minutes, static_cast<long long>(size >> 20), rounds, catStart, ddStart);
    bench::PrintRoundsHeader("operation (peer)");
    std::vector<std::string> peaks;
    for (const TOperationCase& c : Cases()) {
        if (!only.empty() && only != c.Name)
            continue;
        bench::TRounds execute, undo;
        long peak = 0;
        for (int round = 0; round < rounds; ++round) {
            const TMeasured run = InChild([&] { return RunCase(c, longStore, work); });
            const double peer = c.ComparesWithReading ? readOnce() : ddMoved();
            execute.Add(run.Value.Execute, peer);
            undo.Add(run.Value.Undo, peer);
            peak = std::max(peak, run.PeakKiB);
        }
        const std::string peer = c.ComparesWithReading ? " (cat)" : " (dd)";
        bench::PrintRounds((c.Name + peer).c_str(), execute);
        bench::PrintRounds((c.Name + std::string(" undo") + peer).c_str(), undo);
        const TMeasured sixth = InChild([&] { return RunCase(c, shortStore, work); });
        peaks.push_back(std::string(c.Name) + " " + std::to_string(peak) + "/" + std::to_string(sixth.PeakKiB));
    }
    const TMeasured idle = InChild([] { return TTimes{}; });
    std::printf("peak KiB (whole / a sixth of the length):");
    for (const auto& peak : peaks)
        std::printf(" %s;", peak.c_str());
    std::printf(" idle child %ld\ngoals: splices <= 1.3 x dd, mute and conversion <= 2.5 x cat\n", idle.PeakKiB);
    std::filesystem::remove_all(work);
    return 0;
}
