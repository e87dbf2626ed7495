// Each tone and noise generated for a long 44.1 kHz 16-bit mono document, as the editor's
// OK inserts it into an empty store, against "sox -n OUT synth" writing the same kind and
// length as a raw 16-bit file. Ours and sox take turns for each round (A B A B ...); the
// table gives the medians and the median and minimum of the ratio. Ours runs in a child
// process, timed around the command alone, its peak memory from wait4; sox is timed from
// spawn to exit less an empty sox run. Before every run no writeback is pending. The CPU
// columns (user and system time of the same runs) hold up better on a loaded machine.
//   bench_tools [minutes, default 60] [rounds, default 3] [folder, default the temp folder]
#include "bench/ChildRun.h"
#include "bench/Rounds.h"
#include "bench/ToolRun.h"
#include "engine/document/Audiodata.h"
#include "engine/document/DocumentState.h"
#include "engine/tools/GeneratorCommands.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tq;
namespace fs = std::filesystem;

namespace {

constexpr int32_t kRate = 44100;

struct TPeerCase {
    const char* Name;
    std::function<bool(TDocumentState&, float seconds)> Ours;
    std::vector<std::string> Synth; // sox's synth type and frequency
    const char* Differs;            // what is not like-for-like; "" when it is
};

std::function<bool(TDocumentState&, float)> Tone(int kind) {
    return [kind](TDocumentState& document, float seconds) {
        return ToneCommand(document, {kind, 1000, seconds, 1.0f});
    };
}

std::function<bool(TDocumentState&, float)> Noise(int kind) {
    return [kind](TDocumentState& document, float seconds) {
        return NoiseCommand(document, {kind, seconds, 1.0f, std::nullopt});
    };
}

const std::vector<TPeerCase>& Cases() {
    static const std::vector<TPeerCase> cases = {
        {"sine", Tone(0), {"sine", "1000"}, ""},
        {"absolute sine", Tone(1), {"sine", "1000"}, "sox has no rectified sine: its plain sine"},
        {"square", Tone(2), {"square", "1000"}, ""},
        {"saw", Tone(3), {"sawtooth", "1000"}, ""},
        {"triangle", Tone(4), {"triangle", "1000"}, ""},
        {"white noise", Noise(0), {"whitenoise"}, ""},
        {"pink noise", Noise(1), {"pinknoise"}, "ours sums octave sources, sox filters white noise"},
        {"brownian noise", Noise(2), {"brownnoise"}, "ours a reflected walk, sox integrates white noise"},
    };
    return cases;
}

using tq::bench::Median;

struct TOurTimes {
    double Seconds = -1;
    double CpuSeconds = 0;
};

double OwnCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return bench::CpuSeconds(usage);
}

// Our run: an empty mono store made untimed, then the generator command timed alone.
bench::TChildRun<TOurTimes> RunOurs(const TPeerCase& c, const fs::path& storeFile, float seconds) {
    const auto run = bench::InChild<TOurTimes>([&] {
        const auto store = CreateEmptyStore(storeFile);
        TtqAudiodata data;
        data.Store = store.get();
        data.ChannelMode = 0;
        data.SampleRate = kRate;
        TDocumentState document;
        document.AttachData(data);
        const double cpuStart = OwnCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const bool done = c.Ours(document, seconds);
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const bool whole = done && store->Size() == int64_t{2} * static_cast<int64_t>(seconds) * kRate;
        return whole ? TOurTimes{elapsed, OwnCpuSeconds() - cpuStart} : TOurTimes{};
    });
    if (!run.Ok || run.Value.Seconds < 0) {
        std::fprintf(stderr, "a benchmark child failed\n");
        std::exit(1);
    }
    return run;
}

std::vector<std::string> SynthArguments(const TPeerCase& c, const fs::path& out, float seconds) {
    std::vector<std::string> arguments{
        "-V1", "-D", "-n", "-r",     std::to_string(kRate), "-c",    "1",
        "-b",  "16", "-e", "signed", out.string(),          "synth", std::to_string(seconds)};
    arguments.insert(arguments.end(), c.Synth.begin(), c.Synth.end());
    return arguments;
}

// An empty sox run: what process start-up costs, subtracted from every sox time.
bench::TToolRun SoxStartUp(const fs::path& out) {
    std::vector<double> times, cpu;
    for (int i = 0; i < 5; ++i) {
        const auto run = bench::RunSox({"-D", "-n", "-r", "44100", "-c", "1", "-b", "16", "-e", "signed",
                                        out.string(), "synth", "0.001", "sine", "1000"});
        times.push_back(run.Seconds);
        cpu.push_back(run.CpuSeconds);
    }
    return {Median(times), Median(cpu), 0};
}

struct TRow {
    std::vector<double> Ours, Peer, Ratio, CpuRatio;
    long OurPeakKiB = 0, PeerPeakKiB = 0;
};

TRow Measure(const TPeerCase& c, const fs::path& work, float seconds, int rounds,
             const bench::TToolRun& startUp) {
    const fs::path store = work / "Doc.wfc", out = work / "sox-out.raw";
    TRow row;
    for (int round = 0; round < rounds; ++round) {
        fs::remove(store);
        fs::remove(out);
        ::sync();
        const auto ours = RunOurs(c, store, seconds);
        fs::remove(store);
        ::sync();
        const auto peer = bench::RunSox(SynthArguments(c, out, seconds));
        const double peerSeconds = std::max(peer.Seconds - startUp.Seconds, 1e-6);
        row.Ours.push_back(ours.Value.Seconds);
        row.Peer.push_back(peerSeconds);
        row.Ratio.push_back(ours.Value.Seconds / peerSeconds);
        row.CpuRatio.push_back(ours.Value.CpuSeconds / std::max(peer.CpuSeconds - startUp.CpuSeconds, 1e-6));
        row.OurPeakKiB = std::max(row.OurPeakKiB, ours.PeakKiB);
        row.PeerPeakKiB = std::max(row.PeerPeakKiB, peer.PeakKiB);
    }
    return row;
}

} // namespace

int main(int argc, char** argv) {
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 60;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const fs::path folder = argc > 3 ? argv[3] : fs::temp_directory_path();
    if (minutes < 1 || rounds < 1) {
        std::fprintf(stderr, "usage: bench_tools [minutes >= 1] [rounds >= 1] [folder]\n");
        return 1;
    }
    const fs::path work = folder / ("bench-tools-" + std::to_string(getpid()));
    fs::create_directories(work);
    const auto seconds = static_cast<float>(minutes * 60);
    const bench::TToolRun startUp = SoxStartUp(work / "empty.raw");
    std::printf(
        "%d minutes of 44.1 kHz 16-bit mono at full scale, %d rounds; sox start-up %.3f s subtracted\n",
        minutes, rounds, startUp.Seconds);
    std::printf("%-15s %-11s %9s %9s %7s %7s %7s %10s %10s  %s\n", "generator", "sox", "ours (s)", "sox (s)",
                "ratio", "min", "cpu", "ours KiB", "sox KiB", "not like-for-like");
    for (const TPeerCase& c : Cases()) {
        const TRow row = Measure(c, work, seconds, rounds, startUp);
        std::printf("%-15s %-11s %9.3f %9.3f %7.2f %7.2f %7.2f %10ld %10ld  %s\n", c.Name, c.Synth[0].c_str(),
                    Median(row.Ours), Median(row.Peer), Median(row.Ratio),
                    *std::min_element(row.Ratio.begin(), row.Ratio.end()), Median(row.CpuRatio),
                    row.OurPeakKiB, row.PeerPeakKiB, c.Differs);
        std::fflush(stdout);
    }
    std::printf(
        "ratio: ours / sox wall time, median and minimum over the rounds; cpu: median ratio of user and "
        "system time; goal: every ratio <= 1\n");
    fs::remove_all(work);
    return 0;
}
