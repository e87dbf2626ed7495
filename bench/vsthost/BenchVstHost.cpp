// The VST host's two costs, each against its like-for-like peer in the same run, rounds
// taking turns (A B A B ...), minimum and median printed:
// 1. The plug-in scan of every VST 2 library of /usr/lib/vst (Debian's LSP and DPF
//    packages): cold (each library opened in a child process, the cache written) and
//    with the cache, against opening the same libraries in one process (in a child of
//    its own each round, so no round finds them loaded). Goal: the cached scan adds
//    under 50 ms to a start.
// 2. A plug-in applied through TVSTplugin to a long 44.1 kHz stereo document as the
//    editor's Apply runs it (the undo files included), against the plug-in processing
//    the same 8192-frame blocks in memory alone. Goal: host overhead under 5 %. Wall time
//    and CPU time (all threads, the system's included) are both shown: on a shared machine
//    the CPU time is the steadier figure of the work done.
//   bench_vsthost [minutes, default 60] [rounds, default 3] [plug-in, default MVerb]
#include "bench/ChildRun.h"
#include "bench/Rounds.h"
#include "engine/document/DocumentState.h"
#include "engine/document/TtqFileStream.h"
#include "engine/effects/EffectKinds.h"
#include "engine/effects/VSTplugin.h"
#include "engine/vsthost/PlugInScan.h"
#include "engine/vsthost/VstHost.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace tq;
namespace fs = std::filesystem;

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kBlock = 8192;

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Wall and CPU seconds of one piece of work.
struct TTimes {
    double Wall = 0;
    double Cpu = 0;
};

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TTimes Timed(const std::function<void()>& work) {
    const double cpu = CpuSeconds();
    const double wall = Seconds(work);
    return {wall, CpuSeconds() - cpu};
}

// What the scan learns, in this process: open, the names, close, unload.
double OpenInProcess(const std::vector<fs::path>& libraries) {
    return Seconds([&] {
        TVstHost host;
        for (const fs::path& library : libraries) {
            TVstPlugIn& item = host.AddPlugIn();
            item.DLLFileName = library;
            try {
                item.Open();
                item.GetProductString();
                item.GetVendorString();
            } catch (const std::exception&) {
            }
            item.Unload();
        }
    });
}

void BenchScan(int rounds) {
    const std::vector<fs::path> libraries = ListPlugInLibraries({"/usr/lib/vst"});
    const fs::path cache = fs::temp_directory_path() / ("bench_vsthost_" + std::to_string(::getpid()) + ".cache");
    TPlugInScanOptions options;
    options.Helper = SCAN_HELPER;
    options.CacheFile = cache;
    bench::TRounds cold, cached;
    size_t usable = 0;
    for (int round = 0; round < rounds; ++round) {
        fs::remove(cache);
        const double coldScan = Seconds([&] {
            usable = 0;
            for (const TVstScanRecord& record : ScanPlugIns(libraries, options))
                usable += record.Usable;
        });
        const double inProcess = bench::InChild<double>([&] { return OpenInProcess(libraries); }).Value;
        cold.Add(coldScan, inProcess);
        cached.Add(Seconds([&] { ScanPlugIns(libraries, options); }), inProcess);
    }
    fs::remove(cache);
    std::printf("scan of %zu libraries of /usr/lib/vst (%zu usable), %d rounds\n", libraries.size(), usable, rounds);
    bench::PrintRoundsHeader("what (peer)");
    bench::PrintRounds("cold scan (in-process open)", cold);
    bench::PrintRounds("cached scan (in-process open)", cached);
    std::printf("cached scan median %.1f ms (goal: under 50 ms)\n\n", bench::Median(cached.Ours) * 1000);
}

void WriteSignal(const fs::path& store, int64_t frames) {
    std::FILE* out = std::fopen(store.c_str(), "wb");
    std::vector<int16_t> second(static_cast<size_t>(kRate) * 2);
    for (int64_t done = 0; done < frames; done += kRate) {
        for (size_t i = 0; i < second.size(); ++i)
            second[i] = static_cast<int16_t>(12000 * std::sin(static_cast<double>(done + static_cast<int64_t>(i / 2)) *
                                                              (i % 2 ? 0.07 : 0.05)));
        std::fwrite(second.data(), 2, static_cast<size_t>(std::min<int64_t>(kRate, frames - done)) * 2, out);
    }
    std::fclose(out);
}

TVstPlugIn& Opened(TVstHost& host, const fs::path& library) {
    TVstPlugIn& item = host.AddPlugIn();
    item.DLLFileName = library;
    item.Open();
    item.MainsChanged(false);
    item.SetSampleRate(kRate);
    item.SetBlockSize(kBlock);
    item.MainsChanged(true);
    return item;
}

// The editor's Apply: one history step over the whole document.
TTimes ApplyThroughTheHost(const fs::path& library, const fs::path& store) {
    TVstHost host;
    TVstPlugIn& item = Opened(host, library);
    TtqFileStream stream(store, fmOpenReadWrite | fmShareDenyNone);
    TtqAudiodata data;
    data.Store = &stream;
    data.ChannelMode = 1;
    data.SampleRate = kRate;
    TDocumentState document;
    document.AttachData(data);
    Tdsp dsp;
    return Timed([&] { RunEffect(document, std::make_unique<TVSTplugin>(document, dsp, item)); });
}

// The plug-in alone: the same number of 8192-frame blocks from memory.
TTimes ProcessAlone(const fs::path& library, int64_t frames) {
    TVstHost host;
    TVstPlugIn& item = Opened(host, library);
    std::vector<float> in[2], out[2];
    for (int c = 0; c < 2; ++c) {
        in[c].resize(kBlock);
        out[c].resize(kBlock);
        for (int32_t n = 0; n < kBlock; ++n)
            in[c][static_cast<size_t>(n)] = 0.3f * std::sin(0.05f * static_cast<float>(n) + static_cast<float>(c));
    }
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    return Timed([&] {
        for (int64_t done = 0; done < frames; done += kBlock)
            item.ProcessReplacing(inputs, outputs, static_cast<int32_t>(std::min<int64_t>(kBlock, frames - done)));
    });
}

void BenchApply(int minutes, int rounds, const fs::path& library) {
    const int64_t frames = int64_t{minutes} * 60 * kRate;
    const fs::path folder = fs::temp_directory_path() / ("bench_vsthost_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path input = folder / "input.raw";
    WriteSignal(input, frames);
    bench::TRounds wall, cpu;
    for (int round = 0; round < rounds; ++round) {
        const fs::path store = folder / "File1.wfc";
        fs::copy_file(input, store, fs::copy_options::overwrite_existing);
        ::sync();
        const TTimes ours = bench::InChild<TTimes>([&] { return ApplyThroughTheHost(library, store); }).Value;
        const TTimes alone = bench::InChild<TTimes>([&] { return ProcessAlone(library, frames); }).Value;
        wall.Add(ours.Wall, alone.Wall);
        cpu.Add(ours.Cpu, alone.Cpu);
    }
    fs::remove_all(folder);
    std::printf("%s over %d minutes of 44.1 kHz stereo, %d rounds\n", library.c_str(), minutes, rounds);
    bench::PrintRoundsHeader("what (peer)");
    bench::PrintRounds("Apply through TVSTplugin (alone)", wall);
    bench::PrintRounds("the same in CPU time", cpu);
    std::printf("host overhead median %.1f %% wall, %.1f %% CPU (goal: under 5 %%)\n", (wall.MedianRatio() - 1) * 100,
                (cpu.MedianRatio() - 1) * 100);
}

} // namespace

int main(int argc, char** argv) {
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 60;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const fs::path library = argc > 3 ? argv[3] : "/usr/lib/vst/MVerb-vst.so";
    if (minutes <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: bench_vsthost [minutes] [rounds] [plug-in]\n");
        return 1;
    }
    BenchScan(rounds);
    BenchApply(minutes, rounds, library);
    return 0;
}
