// Each effect applied to a long 44.1 kHz 16-bit stereo document in the store, as the user
// runs it (undo and redo copies included), against sox running the closest effect file to
// file on the same samples. Ours and sox take turns for each round (A B A B ...); the
// table gives the medians and the median and minimum of the ratio. Every run is a child
// process: sox is timed from spawn to exit less an empty sox run, ours around the effect
// alone; its peak memory comes from wait4. Before every run the input is in the page
// cache and no writeback is pending.
//   bench_effects [minutes, default 60] [rounds, default 3] [folder, default the temp folder]
//                 [effect ..., default all: our CLI names, for a long run of a few]
#include "bench/ChildRun.h"
#include "bench/Rounds.h"
#include "bench/ToolRun.h"
#include "engine/effects/EffectKinds.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    const char* CliName;                    // our effect kind
    std::vector<std::pair<int, int>> Moved; // (parameter index, position) away from the defaults
    std::vector<std::string> SoxEffect;     // sox's effect and its arguments
    const char* Differs;                    // what is not like-for-like; "" when it is
};

// Positions chosen so that no effect is a no-op at its defaults (volume 100 %, equalizer flat).
const std::vector<TPeerCase>& Cases() {
    static const std::vector<TPeerCase> cases = {
        {"volume", {{0, 50}}, {"vol", "0.5"}, ""},
        {"normalize", {}, {"norm", "-0.92"}, "sox buffers the audio in a temp file to find the peak first"},
        {"reverse", {}, {"reverse"}, "sox reverses through a temp file"},
        {"fadein", {}, {"fade", "t", "FULL"}, ""},
        {"dcoffset", {}, {"dcshift", "0.01"}, "ours measures the offset on the first 3 s; sox is given it"},
        {"echo", {}, {"echo", "0.8", "0.8", "20", "0.2"}, ""},
        {"flanger", {}, {"flanger"}, "modulation and delay settings differ"},
        {"phaser",
         {},
         {"phaser", "0.9", "0.9", "3", "0.1", "1"},
         "ours has 10 all-pass stages; sox one delay line"},
        {"chorus",
         {},
         {"chorus", "0.9", "0.9", "25", "0.1", "1", "1", "-s"},
         "one voice each; sox needs a delay over 20 ms"},
        {"gargle", {}, {"tremolo", "100"}, "sox modulates with a sine, ours with a square"},
        {"reverb", {}, {"reverb"}, "ours a four-line delay network, sox a freeverb-style reverb"},
        {"freeverb", {}, {"reverb", "50", "50", "50"}, "same family of reverb, other settings"},
        {"compressor",
         {},
         {"compand", "0.1,1", "6:-20,-20,0,-10", "2"},
         "sox's transfer curve has a soft knee"},
        {"equalizer",
         {{0, 20}, {1, -20}, {2, 20}, {3, -20}, {4, 20}, {5, -20}, {6, 20}, {7, -20}, {8, 20}, {9, -20}},
         {"equalizer", "28",    "1o", "4",  "equalizer", "56",   "1o", "-4", "equalizer", "112",  "1o", "4",
          "equalizer", "225",   "1o", "-4", "equalizer", "450",  "1o", "4",  "equalizer", "900",  "1o", "-4",
          "equalizer", "1800",  "1o", "4",  "equalizer", "3600", "1o", "-4", "equalizer", "7200", "1o", "4",
          "equalizer", "15000", "1o", "-4"},
         "ours is one FFT filter, sox ten biquads in a chain"},
        {"lowpass", {}, {"lowpass", "4000"}, "ours a state-variable filter, sox a biquad; both two-pole"},
        {"highpass",
         {{0, 1000}},
         {"highpass", "1000"},
         "ours a state-variable filter, sox a biquad; both two-pole"},
        {"bandpass",
         {},
         {"bandpass", "4500", "1000h"},
         "ours two state-variable stages in series, sox one biquad"},
        {"bandstop",
         {},
         {"bandreject", "4500", "1000h"},
         "ours a low-pass and a high-pass summed, sox one biquad"},
        {"pitchscale",
         {{0, 1200}},
         {"pitch", "316"},
         "ours a phase vocoder, sox time-domain overlap-add and resampling"},
        {"tempo",
         {{0, 1200}},
         {"tempo", "1.2"},
         "ours fixed segments and cross-fades, sox searches each join"},
        {"pitchshift",
         {{0, 1200}},
         {"speed", "1.2"},
         "ours takes the nearest earlier frame, sox resamples band-limited"},
        {"resample", {{0, 48000}}, {"rate", "48000"}, "both band-limited; sox rate at its default quality"},
    };
    return cases;
}

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct TRun {
    double Seconds = 0;
    long PeakKiB = 0;
};

// Runs our work in a child, which reports its seconds (negative: it failed).
TRun OursInChild(const std::function<double()>& work) {
    const auto run = bench::InChild(work);
    if (!run.Ok || run.Value < 0) {
        std::fprintf(stderr, "a benchmark child failed\n");
        std::exit(1);
    }
    return {run.Value, run.PeakKiB};
}

TRun Sox(const std::vector<std::string>& arguments) {
    const bench::TToolRun run = bench::RunSox(arguments);
    return {run.Seconds, run.PeakKiB};
}

void PutLe(std::FILE* file, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        std::fputc(static_cast<int>((value >> (8 * i)) & 0xff), file);
}

// The same samples twice: a raw store for us and a WAVE file for sox. A tone with a little
// noise, so that no effect meets silence.
void MakeInputs(const fs::path& store, const fs::path& wave, int64_t frames) {
    std::FILE* raw = std::fopen(store.c_str(), "wb");
    std::FILE* riff = std::fopen(wave.c_str(), "wb");
    if (!raw || !riff)
        std::exit(1);
    const uint32_t dataBytes = static_cast<uint32_t>(frames * 4);
    std::fwrite("RIFF", 1, 4, riff);
    PutLe(riff, 36 + dataBytes, 4);
    std::fwrite("WAVEfmt ", 1, 8, riff);
    PutLe(riff, 16, 4);
    PutLe(riff, 1, 2);
    PutLe(riff, 2, 2);
    PutLe(riff, kRate, 4);
    PutLe(riff, kRate * 4, 4);
    PutLe(riff, 4, 2);
    PutLe(riff, 16, 2);
    std::fwrite("data", 1, 4, riff);
    PutLe(riff, dataBytes, 4);
    std::vector<int16_t> second(static_cast<size_t>(kRate) * 2);
    uint32_t noise = 1;
    for (int64_t done = 0; done < frames; done += kRate) {
        for (size_t i = 0; i < second.size(); ++i) {
            noise = noise * 1664525u + 1013904223u;
            const double t = static_cast<double>(done + static_cast<int64_t>(i / 2));
            second[i] = static_cast<int16_t>(12000 * std::sin(t * (i % 2 ? 0.07 : 0.05)) +
                                             static_cast<int>(noise >> 26) - 32);
        }
        const size_t count = static_cast<size_t>(std::min<int64_t>(kRate, frames - done)) * 2;
        std::fwrite(second.data(), 2, count, raw);
        std::fwrite(second.data(), 2, count, riff);
    }
    std::fclose(raw);
    std::fclose(riff);
}

void Warm(const fs::path& file) {
    std::vector<char> buffer(1 << 20);
    std::FILE* in = std::fopen(file.c_str(), "rb");
    while (in && std::fread(buffer.data(), 1, buffer.size(), in) > 0) {
    }
    if (in)
        std::fclose(in);
}

// Our run: a fresh copy of the input store made untimed, then the effect as the editor's OK
// runs it, timed alone.
double RunOurs(const TPeerCase& c, const fs::path& store) {
    TtqFileStream stream(store, fmOpenReadWrite | fmShareDenyNone);
    TtqAudiodata data;
    data.Store = &stream;
    data.ChannelMode = 1;
    data.SampleRate = kRate;
    TDocumentState document;
    document.AttachData(data);
    const TEffectKind& kind = *FindEffectKind(c.CliName);
    std::vector<int> positions;
    for (const auto& parameter : ParametersFor(kind, kRate))
        positions.push_back(parameter.Default);
    for (const auto& [index, position] : c.Moved)
        positions[static_cast<size_t>(index)] = position;
    Tdsp dsp;
    const auto start = std::chrono::steady_clock::now();
    const bool done = RunEffect(document, CreateEffect(kind, document, dsp, positions));
    const double seconds = Since(start);
    return done ? seconds : -1;
}

std::vector<std::string> SoxArguments(const TPeerCase& c, const fs::path& in, const fs::path& out,
                                      int minutes) {
    std::vector<std::string> arguments{"-D", in.string(), out.string()};
    for (const std::string& argument : c.SoxEffect)
        arguments.push_back(argument == "FULL" ? std::to_string(minutes * 60) : argument);
    return arguments;
}

using tq::bench::Median;

void Settle(const fs::path& input) {
    ::sync();
    Warm(input);
}

// An empty sox run: what process start-up costs, subtracted from every sox time.
double SoxStartUp(int rounds) {
    std::vector<double> times;
    for (int i = 0; i < std::max(rounds, 5); ++i)
        times.push_back(Sox({"-n", "-n", "trim", "0", "0"}).Seconds);
    return Median(times);
}

struct TRow {
    std::vector<double> Ours, Peer, Ratio;
    long OurPeakKiB = 0, PeerPeakKiB = 0;
};

TRow Measure(const TPeerCase& c, const fs::path& work, int minutes, int rounds, double startUp) {
    const fs::path master = work / "input.wfc", wave = work / "input.wav";
    const fs::path store = work / "Doc.wfc", out = work / "sox-out.wav";
    TRow row;
    for (int round = 0; round < rounds; ++round) {
        for (const auto& entry : fs::directory_iterator(work))
            if (entry.path() != master && entry.path() != wave)
                fs::remove(entry.path()); // the previous run's store, undo copies and output
        fs::copy_file(master, store);
        Settle(store);
        const TRun ours = OursInChild([&] { return RunOurs(c, store); });
        Settle(wave);
        const TRun peer = Sox(SoxArguments(c, wave, out, minutes));
        const double peerSeconds = std::max(peer.Seconds - startUp, 1e-6);
        row.Ours.push_back(ours.Seconds);
        row.Peer.push_back(peerSeconds);
        row.Ratio.push_back(ours.Seconds / peerSeconds);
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
    const std::vector<std::string> chosen(argv + std::min(argc, 4), argv + argc);
    const auto known = [](const std::string& name) {
        return std::any_of(Cases().begin(), Cases().end(),
                           [&](const TPeerCase& c) { return name == c.CliName; });
    };
    if (minutes < 1 || rounds < 1 || !std::all_of(chosen.begin(), chosen.end(), known)) {
        std::fprintf(stderr, "usage: bench_effects [minutes >= 1] [rounds >= 1] [folder] [effect ...]\n");
        return 1;
    }
    const fs::path work = folder / ("bench-effects-" + std::to_string(getpid()));
    fs::create_directories(work);
    MakeInputs(work / "input.wfc", work / "input.wav", int64_t{minutes} * 60 * kRate);
    const double startUp = SoxStartUp(rounds);
    std::printf("%d minutes of 44.1 kHz 16-bit stereo, %d rounds; sox start-up %.3f s subtracted\n", minutes,
                rounds, startUp);
    std::printf("%-11s %-11s %9s %9s %7s %7s %10s %10s  %s\n", "effect", "sox", "ours (s)", "sox (s)",
                "ratio", "min", "ours KiB", "sox KiB", "not like-for-like");
    for (const TPeerCase& c : Cases()) {
        if (!chosen.empty() && std::find(chosen.begin(), chosen.end(), c.CliName) == chosen.end())
            continue;
        const TRow row = Measure(c, work, minutes, rounds, startUp);
        std::printf("%-11s %-11s %9.3f %9.3f %7.2f %7.2f %10ld %10ld  %s\n", c.CliName,
                    c.SoxEffect[0].c_str(), Median(row.Ours), Median(row.Peer), Median(row.Ratio),
                    *std::min_element(row.Ratio.begin(), row.Ratio.end()), row.OurPeakKiB, row.PeerPeakKiB,
                    c.Differs);
        std::fflush(stdout);
    }
    std::printf(
        "ratio: ours / sox, median and minimum over the rounds; ours includes the undo and redo copies "
        "the editor keeps, sox writes a new file; goal: every ratio <= 1\n");
    fs::remove_all(work);
    return 0;
}
