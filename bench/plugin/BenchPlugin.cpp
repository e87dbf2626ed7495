// FathomixV22 through the host over ten minutes of stereo in 512-frame blocks, as a ratio to
// sox's chorus over the same samples in the same run. Both sides read the same page-cached
// file of interleaved 32-bit floats and discard their output: ours reads it block by block,
// splits the channels and calls the plug-in; sox reads it as raw floats into its null
// output. Ours and sox alternate for a number of rounds; each round also runs sox on an
// empty file, and that start-up is taken off sox's figure, as the plug-in's loading is
// outside ours.
//   bench_plugin [minutes, default 10] [rounds, default 3]
#include "bench/Rounds.h"
#include "bench/ToolRun.h"
#include "engine/vsthost/VstHost.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <time.h>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int32_t kBlock = 512;

// A bass line: a low note with overtones that changes every half second, and a little noise.
std::vector<float> BassLine(int64_t frames) {
    std::vector<float> samples(static_cast<size_t>(frames));
    uint32_t noise = 1;
    const double notes[] = {41.2, 55.0, 61.7, 73.4};
    for (int64_t n = 0; n < frames; ++n) {
        const double f = notes[(n / (kRate / 2)) % 4];
        const double t = static_cast<double>(n) / kRate;
        noise = noise * 1664525u + 1013904223u;
        samples[n] = static_cast<float>(0.5 * std::sin(2 * M_PI * f * t) + 0.2 * std::sin(4 * M_PI * f * t) +
                                        0.01 * (static_cast<double>(noise) / 4294967296.0 - 0.5));
    }
    return samples;
}

void WriteInterleaved(const std::filesystem::path& file, const std::vector<float>& mono) {
    std::vector<float> stereo(mono.size() * 2);
    for (size_t n = 0; n < mono.size(); ++n)
        stereo[2 * n] = stereo[2 * n + 1] = mono[n];
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(stereo.data()), static_cast<std::streamsize>(stereo.size() * 4));
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// One pass of the plug-in over the file; returns seconds, and adds its processor seconds.
double TimeFathomix(tq::TVstPlugIn& plugIn, const std::filesystem::path& file, float& checksum, double& cpu) {
    std::vector<float> interleaved(2 * kBlock), left(kBlock), right(kBlock), out0(kBlock), out1(kBlock);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        std::perror(file.c_str());
        std::exit(1);
    }
    while (std::fread(interleaved.data(), 8, kBlock, f) == size_t(kBlock)) {
        for (int32_t n = 0; n < kBlock; ++n) {
            left[size_t(n)] = interleaved[size_t(2 * n)];
            right[size_t(n)] = interleaved[size_t(2 * n + 1)];
        }
        float* inputs[2] = {left.data(), right.data()};
        float* outputs[2] = {out0.data(), out1.data()};
        plugIn.ProcessReplacing(inputs, outputs, kBlock);
        checksum += out0[0];
    }
    std::fclose(f);
    cpu = ProcessCpuSeconds() - cpuStart;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<std::string> SoxChorus(const std::filesystem::path& file) {
    return {"-t", "f32", "-r", std::to_string(kRate), "-c", "2", file.string(), "-n",
            "chorus", "0.7", "0.9", "25", "0.4", "1", "2", "-t"};
}

} // namespace

int main(int argc, char** argv) {
    const double minutes = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const int64_t frames = static_cast<int64_t>(minutes * 60 * kRate) / kBlock * kBlock;
    const auto dir = std::filesystem::temp_directory_path();
    const auto file = dir / "tq_bench_plugin.f32", empty = dir / "tq_bench_plugin-empty.f32";
    WriteInterleaved(file, BassLine(frames));
    WriteInterleaved(empty, {});

    tq::TVstHost host;
    tq::TVstPlugIn& plugIn = host.AddPlugIn();
    plugIn.DLLFileName = FATHOMIX_LIBRARY;
    plugIn.Open();
    float checksum = 0;
    std::vector<double> startUps;
    tq::bench::TRounds cpu;
    double oursCpu = 0;
    const tq::bench::TRounds r = tq::bench::Interleave(
        rounds, [&] { return TimeFathomix(plugIn, file, checksum, oursCpu); },
        [&] {
            const tq::bench::TToolRun startUp = tq::bench::RunSox(SoxChorus(empty));
            const tq::bench::TToolRun sox = tq::bench::RunSox(SoxChorus(file));
            startUps.push_back(startUp.Seconds);
            cpu.Add(oursCpu, sox.CpuSeconds - startUp.CpuSeconds);
            return sox.Seconds - startUp.Seconds;
        });
    plugIn.Close();
    std::filesystem::remove(file);
    std::filesystem::remove(empty);

    using tq::bench::Median, tq::bench::Minimum;
    std::printf("%.1f minutes of stereo at %d Hz in %d-frame blocks, %d interleaved rounds (checksum %g)\n",
                minutes, kRate, kBlock, rounds, checksum);
    std::printf("FathomixV22 s min/med %.3f/%.3f, sox chorus s min/med %.3f/%.3f (start-up %.3f s taken off)\n",
                Minimum(r.Ours), Median(r.Ours), Minimum(r.Peer), Median(r.Peer), Median(startUps));
    std::printf("ratio FathomixV22 / sox chorus min/med: %.2f/%.2f wall, %.2f/%.2f processor time (goal < 1)\n",
                r.MinRatio(), r.MedianRatio(), cpu.MinRatio(), cpu.MedianRatio());
    return 0;
}
