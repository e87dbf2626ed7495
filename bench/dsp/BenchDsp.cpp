// Times every signal processor over the same 44.1 kHz stereo 16-bit WAVE file, read in
// 8192-frame blocks, against the closest sox effect run on that file in the same run, and
// prints the ratios (ours / sox; below 1 means faster than sox). Both sides read the same
// page-cached file and discard their output. Ours and sox alternate for a number of rounds;
// each round also runs sox with the same effect on a WAVE file of no frames, and that
// start-up (process, libraries, effect set-up) is taken off sox's figure, as our set-up is
// outside ours.
//
//   bench_dsp [--seconds N] [--rounds R] [--only NAME]   (defaults: 600 s of audio, 3 rounds)

#include "engine/dsp/Bandpass.h"
#include "engine/dsp/Compressor.h"
#include "engine/dsp/DMOChorus.h"
#include "engine/dsp/DMOGargle.h"
#include "engine/dsp/DMOWavesReverb.h"
#include "engine/dsp/DynamicAmplify.h"
#include "engine/dsp/EchoDelay.h"
#include "engine/dsp/Equalizer.h"
#include "engine/dsp/Flanger.h"
#include "engine/dsp/Highpass.h"
#include "engine/dsp/Lowpass.h"
#include "engine/dsp/Notch.h"
#include "engine/dsp/Phaser.h"
#include "engine/dsp/PitchScale.h"
#include "engine/dsp/PitchShift.h"
#include "engine/dsp/Sound3D.h"
#include "engine/dsp/Tempo.h"
#include "engine/dsp/TrueBass.h"
#include "engine/dsp/fReeverbModule.h"

#include "bench/Rounds.h"
#include "bench/ToolRun.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

// A frame is one 16-bit sample for each of the two channels, 2 × 2 = 4 bytes, so a full block is
// 8192 × 4 = 32768 bytes.
constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBlockFrames = 8192;
constexpr int kFrameBytes = 4;

using TClock = std::chrono::steady_clock;
// Processes one block of 16-bit stereo bytes (size in bytes).
using TBlockFn = std::function<void(std::vector<uint8_t>& block, int32_t size)>;

// Writes the low `bytes` bytes of value, least significant first, as RIFF fields are stored; 44100
// (0xAC44) with bytes 4 gives 44 AC 00 00.
void WriteLe(FILE* f, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        std::fputc(int((value >> (8 * i)) & 0xff), f);
}

// A test signal with tones, a slow sweep and noise in both channels.
void WriteInput(const std::string& path, int64_t frames) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::exit(1);
    }
    // The data size must fit the 32-bit header fields; the default 600 s gives 26,460,000 frames ×
    // 4 = 105,840,000 bytes.
    const auto dataBytes = uint32_t(frames * kFrameBytes);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size counts everything after this field: "WAVE" (4), the fmt chunk header and body
    // (8 + 16) and the data chunk header (8), 36 bytes, plus the samples.
    WriteLe(f, 36 + dataBytes, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    // The fmt body: its length 16, format 1 (integer PCM), channels, rate, bytes per second (44100
    // × 4 = 176400), bytes per frame and bits per sample.
    WriteLe(f, 16, 4);
    WriteLe(f, 1, 2);
    WriteLe(f, kChannels, 2);
    WriteLe(f, kRate, 4);
    WriteLe(f, kRate * kFrameBytes, 4);
    WriteLe(f, kFrameBytes, 2);
    WriteLe(f, 16, 2);
    std::fwrite("data", 1, 4, f);
    WriteLe(f, dataBytes, 4);
    std::vector<int16_t> block(size_t(kBlockFrames) * kChannels);
    uint32_t seed = 1;
    // The last block may be partial; count limits both the samples computed and the frames
    // written.
    for (int64_t first = 0; first < frames; first += kBlockFrames) {
        const int64_t count = std::min<int64_t>(kBlockFrames, frames - first);
        for (int64_t i = 0; i < count; ++i) {
            const double t = double(first + i) / kRate;
            for (int c = 0; c < kChannels; ++c) {
                // Advances a 32-bit linear congruential sequence, wrapping modulo 2^32 through
                // unsigned overflow; the fixed seed makes every run's file identical.
                seed = seed * 1664525u + 1013904223u;
                // Read as signed, the seed lies in [-2^31, 2^31); the division maps it to [-1, 1),
                // so the noise stays within ±1500.
                const double noise = double(int32_t(seed)) / 2147483648.0 * 1500;
                // Left gets 220 Hz and right 330 Hz at amplitude 6000, both plus a 3000-amplitude
                // tone whose frequency drifts around 800 Hz; the peak 6000 + 3000 + 1500 = 10500
                // stays well inside the int16 range.
                const double tone = 6000 * std::sin(2 * std::numbers::pi * (220 + 110 * c) * t) +
                                    3000 * std::sin(2 * std::numbers::pi * (800 + 400 * std::sin(0.1 * t)) * t);
                block[size_t(i) * kChannels + c] = int16_t(std::lrint(tone + noise));
            }
        }
        // Writes count frames of 4 bytes, so a partial last block writes only its filled part.
        std::fwrite(block.data(), kFrameBytes, size_t(count), f);
    }
    std::fclose(f);
}

// Wall and processor seconds of one run.
struct TTimes {
    double wall = 0;
    double cpu = 0;
};

// Counts processor time of all threads in this process, so time spent waiting on the disk is left
// out and any worker threads of a processor are included.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Reads the file in 8192-frame blocks, as the editor's effects do, and runs the processor.
TTimes TimeOurs(const std::string& path, const TBlockFn& process) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        std::perror(path.c_str());
        std::exit(1);
    }
    // Skips exactly the 44-byte header that WriteInput writes (12 RIFF + 24 fmt + 8 data header);
    // other WAVE layouts would be misread.
    std::fseek(f, 44, SEEK_SET);
    std::vector<uint8_t> block(size_t(kBlockFrames) * kFrameBytes);
    // Both clocks start after the open and seek, so only the reads and the processing are timed.
    const auto start = TClock::now();
    const double cpuStart = ProcessCpuSeconds();
    for (;;) {
        // The processor gets the vector by reference and may resize it; restoring the size each
        // pass keeps fread's destination large enough for a full block.
        block.resize(size_t(kBlockFrames) * kFrameBytes);
        // fread counts whole frames, so a trailing partial frame would be dropped; zero frames
        // marks the end of the data.
        const size_t frames = std::fread(block.data(), kFrameBytes, kBlockFrames, f);
        if (frames == 0)
            break;
        process(block, int32_t(frames * kFrameBytes));
    }
    const TTimes times{std::chrono::duration<double>(TClock::now() - start).count(), ProcessCpuSeconds() - cpuStart};
    std::fclose(f);
    return times;
}

// sox on the file with the effect, output discarded; -V1 keeps its warnings (an echo
// that may saturate) out of the table.
TTimes TimeSox(const std::string& path, const std::vector<std::string>& effect) {
    // -D turns off sox's dither, the input is the WAVE file and -n is the null output, so sox
    // decodes and applies the effect but writes nothing.
    std::vector<std::string> args{"-V1", "-D", path, "-n"};
    args.insert(args.end(), effect.begin(), effect.end());
    const tq::bench::TToolRun run = tq::bench::RunSox(args);
    return {run.Seconds, run.CpuSeconds};
}

// Switches the processor on and hands the same pointer back, so construction, enabling and
// wrapping chain in one expression.
template <class P> std::shared_ptr<P> Enabled(std::shared_ptr<P> p) {
    p->SetEnabled(true);
    return p;
}

// The lambda holds the shared_ptr by value, keeping the processor alive for as long as the block
// function is.
template <class P> TBlockFn WithRate(std::shared_ptr<P> p) {
    return [p](std::vector<uint8_t>& b, int32_t size) { p->Process(b.data(), size, kRate, 16, kChannels, false); };
}

// make builds a new processor on each call, so every timed round starts from fresh filter and
// delay state.
struct TCase {
    std::string name;
    std::function<TBlockFn()> make;
    std::vector<std::string> soxEffect;
};

std::vector<TCase> Cases() {
    return {
        {"Lowpass 1 kHz", [] {
             auto p = Enabled(std::make_shared<tq::TDCLowpass>());
             p->SetCutoff(0, 453);
             return WithRate(p);
         }, {"lowpass", "1000"}},
        {"Highpass 1 kHz", [] {
             auto p = Enabled(std::make_shared<tq::TDCHighpass>());
             p->SetCutoff(0, 453);
             return WithRate(p);
         }, {"highpass", "1000"}},
        {"Bandpass 300-3000", [] {
             auto p = Enabled(std::make_shared<tq::TDCBandpass>());
             p->SetCutoffLow(0, 300);
             p->SetCutoffHigh(0, 3000);
             return WithRate(p);
         }, {"bandpass", "1000", "500"}},
        {"Notch 1 kHz", [] {
             auto p = Enabled(std::make_shared<tq::TDCNotch>());
             p->SetCutoff(0, 453);
             return WithRate(p);
         }, {"bandreject", "1000", "500"}},
        {"EchoDelay 100 ms", [] {
             auto p = Enabled(std::make_shared<tq::TDCEchoDelay>());
             p->Init(kRate, 16, true, kChannels);
             p->SetDelay(1000);
             p->SetDelayAmp(5000);
             return WithRate(p);
         }, {"echo", "0.8", "0.9", "100", "0.5"}},
        {"Flanger", [] {
             auto p = Enabled(std::make_shared<tq::TDCFlanger>());
             p->Init(kChannels, kRate, 0.1f);
             return TBlockFn([p](std::vector<uint8_t>& b, int32_t size) { p->Process(b.data(), size, 16, false); });
         }, {"flanger"}},
        {"Phaser (24 stages)", [] { return WithRate(Enabled(std::make_shared<tq::TDCPhaser>())); },
         {"phaser", "0.8", "0.74", "3", "0.4", "0.5", "-t"}},
        {"Compressor", [] { return WithRate(Enabled(std::make_shared<tq::TDCCompressor>())); },
         {"compand", "0.05,0.5", "-12,-12,0,-6"}},
        {"DynamicAmplify", [] { return WithRate(Enabled(std::make_shared<tq::TDCDynamicAmplify>())); },
         {"compand", "0.05,0.5", "-12,-12,0,-6"}},
        {"Equalizer (8192)", [] {
             auto p = Enabled(std::make_shared<tq::TDCEqualizer>());
             p->SetFFTSize(tq::TDCFFTSize::fts8192);
             for (int bin = 150; bin < 250; ++bin)
                 p->SetBand(0, bin, 30);
             return TBlockFn([p](std::vector<uint8_t>& b, int32_t size) { p->Process(b.data(), size, 16, kChannels, false); });
         }, {"equalizer", "1000", "1q", "6"}},
        {"PitchScale (2048)", [] {
             auto p = Enabled(std::make_shared<tq::TDCPitchScale>());
             p->SetFFTSize(tq::TDCFFTSize::fts2048);
             p->SetPitch(0, 1189);
             return WithRate(p);
         }, {"pitch", "300"}},
        {"PitchShift 1.189", [] {
             auto p = Enabled(std::make_shared<tq::TDCPitchShift>());
             p->SetPitch(1189);
             return TBlockFn([p](std::vector<uint8_t>& b, int32_t size) { p->Process(b, size, 16, kChannels, false); });
         }, {"speed", "1.189"}},
        {"Tempo 0.8", [] {
             auto p = Enabled(std::make_shared<tq::TDCTempo>());
             p->Init(kRate, 16, kChannels);
             p->SetTempo(800);
             return TBlockFn([p](std::vector<uint8_t>& b, int32_t size) { p->Process(b, size, 16, kChannels, false); });
         }, {"tempo", "0.8"}},
        {"TrueBass", [] {
             auto p = Enabled(std::make_shared<tq::TDCTrueBass>());
             p->SetVolume(0, 200);
             return WithRate(p);
         }, {"bass", "+6"}},
        {"Sound3D", [] {
             auto p = Enabled(std::make_shared<tq::TDCSound3D>());
             p->SetVolume(3000);
             return TBlockFn([p](std::vector<uint8_t>& b, int32_t size) { p->Process(b.data(), size, 16, kChannels, false); });
         }, {"oops"}},
        {"DMOChorus", [] {
             auto p = Enabled(std::make_shared<tq::TDCDMOChorus>());
             p->Init(kRate, 16, false, kChannels);
             return TBlockFn([p](std::vector<uint8_t>& b, int32_t size) { p->Process(b.data(), size); });
         }, {"chorus", "0.7", "0.9", "55", "0.4", "0.25", "2", "-t"}},
        {"DMOGargle", [] {
             auto p = Enabled(std::make_shared<tq::TDCDMOGargle>());
             p->Init(kRate, 16, false, kChannels);
             return TBlockFn([p](std::vector<uint8_t>& b, int32_t size) { p->Process(b.data(), size); });
         }, {"tremolo", "20", "50"}},
        {"DMOWavesReverb", [] {
             auto p = Enabled(std::make_shared<tq::TDCDMOWavesReverb>());
             p->Init(kRate, 16, false, kChannels);
             return TBlockFn([p](std::vector<uint8_t>& b, int32_t size) { p->Process(b.data(), size); });
         }, {"reverb"}},
        {"fReeverb", [] {
             auto p = std::make_shared<tq::TfReeverbVST>();
             p->SetSampleRate(kRate);
             p->SetBlockSize(kBlockFrames);
             // Four planes of 8192 floats: two input and two output channels. TimeOurs never hands
             // over more than 8192 frames, so they always fit.
             auto planes = std::make_shared<std::vector<float>>(size_t(4) * kBlockFrames);
             // The editor's conversion: 16-bit values to floats unscaled, and back rounded.
             return TBlockFn([p, planes](std::vector<uint8_t>& b, int32_t size) {
                 const int32_t frames = size / kFrameBytes;
                 float* in[2] = {planes->data(), planes->data() + kBlockFrames};
                 float* out[2] = {planes->data() + 2 * kBlockFrames, planes->data() + 3 * kBlockFrames};
                 for (int32_t i = 0; i < frames; ++i) {
                     // Frame i starts at byte 4 × i, the left sample first and the right sample 2
                     // bytes later.
                     in[0][i] = tq::Read16(b.data() + 4 * i);
                     in[1][i] = tq::Read16(b.data() + 4 * i + 2);
                 }
                 p->ProcessReplacing(in, out, frames);
                 for (int32_t i = 0; i < frames; ++i) {
                     // Output is rounded and clipped to ±32767 before it is narrowed back to 16
                     // bits.
                     tq::Write16(b.data() + 4 * i, int16_t(tq::RoundClip(out[0][i], -32767, 32767)));
                     tq::Write16(b.data() + 4 * i + 2, int16_t(tq::RoundClip(out[1][i], -32767, 32767)));
                 }
             });
         }, {"reverb"}},
    };
}

// Puts a space between words but none before the first; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words)
        text += (text.empty() ? "" : " ") + w;
    return text;
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 600;
    int rounds = 3;
    std::string only;
    // Each flag needs a following value, so a flag in last place is ignored; the index advances by
    // one, so a value is also checked as a flag, and unknown words are skipped.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--only") == 0)
            only = argv[i + 1];
    }
    // TMPDIR is honoured when set; the process id keeps concurrent runs from sharing files.
    const char* tmp = std::getenv("TMPDIR");
    const std::string stem = std::string(tmp ? tmp : "/tmp") + "/bench_dsp_" + std::to_string(getpid());
    const std::string path = stem + ".wav", empty = stem + "-empty.wav";
    // The fractional part of seconds × 44100 is dropped; 600 s gives 26,460,000 frames.
    WriteInput(path, int64_t(seconds * kRate));
    // A header with no frames, on which sox's start-up and effect set-up alone are timed.
    WriteInput(empty, 0);
    std::printf("Input: %.0f s of 44.1 kHz stereo 16-bit, 8192-frame blocks; %d interleaved rounds;\n"
                "sox net of its start-up on an empty file of the same format (start: its median); wall-clock\n"
                "ratios, and processor-time ratios (steadier on a shared machine)\n\n",
                seconds, rounds);
    std::printf("%-20s %15s %15s %6s %13s %13s  %s\n", "processor", "ours s min/med", "sox s min/med",
                "start", "ratio min/med", "cpu min/med", "sox effect");
    // One pass over the file first, so both sides start with it in the page cache.
    TimeOurs(path, [](std::vector<uint8_t>&, int32_t) {});
    // Only names containing the --only text as a substring are run; an empty filter runs them all.
    for (const TCase& c : Cases()) {
        if (!only.empty() && c.name.find(only) == std::string::npos)
            continue;
        std::vector<double> startUps;
        tq::bench::TRounds cpu;
        // Written by the ours function and read by the peer function, which records it with sox's
        // processor time; the pairing relies on Interleave running ours before the peer within
        // each round.
        TTimes ours;
        const tq::bench::TRounds r = tq::bench::Interleave(
            rounds,
            [&] {
                // c.make() is evaluated before TimeOurs starts its clocks, so building and
                // configuring the processor stays outside the time.
                ours = TimeOurs(path, c.make());
                return ours.wall;
            },
            [&] {
                // The start-up run is repeated each round, and its median goes in the start column
                // of the row.
                const TTimes startUp = TimeSox(empty, c.soxEffect), sox = TimeSox(path, c.soxEffect);
                startUps.push_back(startUp.wall);
                // Processor-time ratios are collected beside the wall-clock ones, with sox's
                // start-up processor time taken off the same way.
                cpu.Add(ours.cpu, sox.cpu - startUp.cpu);
                return sox.wall - startUp.wall;
            });
        using tq::bench::Median, tq::bench::Minimum;
        // Columns: ours and sox seconds (minimum and median), median sox start-up, wall ratio
        // (min/med), processor ratio (min/med), then the sox effect as typed.
        std::printf("%-20s %7.3f/%7.3f %7.3f/%7.3f %6.3f %6.2f/%6.2f %6.2f/%6.2f  %s\n", c.name.c_str(),
                    Minimum(r.Ours), Median(r.Ours), Minimum(r.Peer), Median(r.Peer), Median(startUps),
                    r.MinRatio(), r.MedianRatio(), cpu.MinRatio(), cpu.MedianRatio(), Joined(c.soxEffect).c_str());
        // Flushing after every row shows each result as soon as its case ends, even when the
        // output is piped.
        std::fflush(stdout);
    }
    std::remove(path.c_str());
    std::remove(empty.c_str());
    return 0;
}
