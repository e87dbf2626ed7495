// FathomixV22 through the host over ten minutes of stereo in 512-frame blocks, as a ratio to
// sox's chorus over the same samples in the same run. sox reads them as raw 32-bit floats
// from a page-cached file and writes to its null output; its time for a plain copy of the
// same file is printed too, so the share of its I/O can be seen.
//   bench_plugin [minutes, default 10]
#include "engine/vsthost/VstHost.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kRate = 44100;
constexpr int32_t kBlock = 512;

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of three runs, so a stray hiccup of the machine does not decide the figure.
double BestOf(const std::function<void()>& work) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i)
        best = std::min(best, Seconds(work));
    return best;
}

// Runs a program with fixed arguments, no shell in between.
void RunProgram(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "failed: %s\n", arguments[0].c_str());
        std::exit(1);
    }
}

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

double TimeFathomix(const std::vector<float>& input) {
    tq::TVstHost host;
    tq::TVstPlugIn& plugIn = host.AddPlugIn();
    plugIn.DLLFileName = FATHOMIX_LIBRARY;
    plugIn.Open();
    std::vector<float> out0(kBlock), out1(kBlock);
    std::vector<float> left(input), right(input);
    float checksum = 0;
    const double seconds = BestOf([&] {
        for (size_t start = 0; start + kBlock <= input.size(); start += kBlock) {
            float* inputs[2] = {left.data() + start, right.data() + start};
            float* outputs[2] = {out0.data(), out1.data()};
            plugIn.ProcessReplacing(inputs, outputs, kBlock);
            checksum += out0[0];
        }
    });
    plugIn.Close();
    std::printf("FathomixV22 checksum: %g\n", checksum);
    return seconds;
}

std::vector<std::string> SoxRawInput(const std::filesystem::path& file) {
    return {"sox", "-t", "f32", "-r", std::to_string(kRate), "-c", "2", file.string(), "-n"};
}

} // namespace

int main(int argc, char** argv) {
    const double minutes = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int64_t frames = static_cast<int64_t>(minutes * 60 * kRate) / kBlock * kBlock;
    const auto file = std::filesystem::temp_directory_path() / "tq_bench_plugin.f32";
    const std::vector<float> input = BassLine(frames);
    WriteInterleaved(file, input);

    const double ours = TimeFathomix(input);
    auto chorus = SoxRawInput(file);
    for (const char* argument : {"chorus", "0.7", "0.9", "25", "0.4", "1", "2", "-t"})
        chorus.push_back(argument);
    const double sox = BestOf([&] { RunProgram(chorus); });
    const double soxCopy = BestOf([&] { RunProgram(SoxRawInput(file)); });
    std::filesystem::remove(file);

    std::printf("%.1f minutes of stereo at %d Hz in %d-frame blocks\n", minutes, kRate, kBlock);
    std::printf("FathomixV22 %.3f s, sox chorus %.3f s (sox reading alone %.3f s)\n", ours, sox, soxCopy);
    std::printf("ratio FathomixV22 / sox chorus: %.3f (goal < 1)\n", ours / sox);
    return 0;
}
