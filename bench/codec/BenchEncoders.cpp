// Encoder speed against each format's own command-line encoder, in the same run and on
// the same input: 10 minutes of 44.1 kHz 16-bit stereo saved by our writer (from the
// document's store, as the editor saves) and encoded by the tool (from the WAVE file).
// Our save makes its file durable before it renames it over the target, so the tool's
// output is synced (with its folder) in its time as well.
// The two take turns (ours, tool, ours, tool ...); the tool starts without a shell; the
// medians of both and the minimum and median of the ratios are printed; goal ratio <= 1.1.
// Our peak memory (external encoders included) is shown for 1 and 10 minutes: it must not
// grow with the length.
// Each tool runs at the settings our writer uses for a document opened from a WAVE file
// (FLAC fixed predictors in 4608-frame blocks, Vorbis quality 0.2, Monkey's Audio level 3000,
// WavPack fast, Musepack quality 5, WMA version 1 at 192 kbit/s).
//   bench_encoders [rounds, default 3] [extension ...]   e.g. bench_encoders 5 ape ogg
#include "bench/ChildRun.h"
#include "bench/Rounds.h"
#include "bench/ToolRun.h"
#include "engine/codec/Codec.h"
#include "engine/codec/RiffStreams.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using namespace tq;
namespace fs = std::filesystem;

constexpr uint32_t kRate = 44100;

struct TContender {
    TCodecType Type;
    const char* Extension;
    std::vector<std::string> Tool; // the peer's program and arguments; %1 the WAVE input, %2 the output
};

const TContender kContenders[] = {
    {TCodecType::ctFlac, ".flac", {"flac", "-s", "-f", "-2", "-b", "4608", "-r", "0", "-o", "%2", "%1"}},
    {TCodecType::ctMP3, ".mp3", {"lame", "--quiet", "%1", "%2"}},
    {TCodecType::ctVorbis, ".ogg", {"oggenc", "-Q", "-q", "2", "-o", "%2", "%1"}},
    {TCodecType::ctWavPack, ".wv", {"wavpack", "-q", "-y", "-f", "%1", "-o", "%2"}},
    {TCodecType::ctMusePack, ".mpc", {"mpcenc", "--silent", "--overwrite", "%1", "%2"}},
    {TCodecType::ctMonkeys, ".ape", {"java", "-jar", "/usr/share/java/jmac.jar", "c3", "%1", "%2"}},
    {TCodecType::ctWma, ".wma", {"ffmpeg", "-v", "quiet", "-y", "-i", "%1", "-c:a", "wmav1", "-b:a", "192k", "%2"}},
    {TCodecType::ctTTA, ".tta", {"ffmpeg", "-v", "quiet", "-y", "-i", "%1", "%2"}},
};

std::vector<std::string> ToolArguments(const std::vector<std::string>& tool, const fs::path& in,
                                       const fs::path& out) {
    std::vector<std::string> arguments;
    for (size_t i = 1; i < tool.size(); ++i)
        arguments.push_back(tool[i] == "%1" ? in.string() : tool[i] == "%2" ? out.string() : tool[i]);
    return arguments;
}

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A stereo tone with a little noise, written one minute at a time.
void MakeWave(const fs::path& file, int minutes) {
    THandleStream stream(file, fmCreate);
    TdeRIFFAudioWriter writer(stream);
    writer.Format = PcmFormat(2, kRate);
    std::vector<int16_t> minute(static_cast<size_t>(kRate) * 60 * 2);
    uint32_t noise = 1;
    for (size_t i = 0; i < minute.size(); ++i) {
        noise = noise * 1664525u + 1013904223u;
        minute[i] =
            static_cast<int16_t>(12000 * std::sin(static_cast<double>(i / 2) * (i % 2 ? 0.07 : 0.05)) +
                                 static_cast<int>(noise >> 26) - 32);
    }
    for (int m = 0; m < minutes; ++m)
        writer.WriteData(minute.data(), static_cast<int64_t>(minute.size() * 2));
    writer.Complete();
}

// A document opened from a WAVE file, kept open for every save.
struct TDocument {
    TDocument(const fs::path& temp, const fs::path& file) : Codec(temp) {
        TNoProgress none;
        Codec.FileName = file;
        Codec.LoadFile(none, Data);
        if (!Data.Store) {
            std::fprintf(stderr, "could not open %s\n", file.c_str());
            std::exit(1);
        }
    }
    Tcodec Codec;
    TtqAudiodata Data;
};

// Our save in a child of its own: its seconds (negative on failure) and its peak memory.
bench::TChildRun<double> OurSave(TDocument& document, TCodecType type, const fs::path& out) {
    fs::remove(out);
    ::sync();
    return bench::InChild<double>([&] {
        TNoProgress none;
        document.Codec.CodecType = type;
        document.Codec.FileName = out;
        const double start = Now();
        return document.Codec.SaveFile(document.Data, none) ? Now() - start : -1.0;
    });
}

double ToolSeconds(const TContender& contender, const fs::path& in, const fs::path& out) {
    fs::remove(out);
    ::sync();
    const double encode = bench::RunTool(contender.Tool[0], ToolArguments(contender.Tool, in, out), true).Seconds;
    return encode + bench::RunTool("sync", {out.string(), out.parent_path().string()}).Seconds;
}

bool Wanted(const TContender& contender, int argc, char** argv) {
    return argc <= 2 || std::any_of(argv + 2, argv + argc, [&](const char* name) {
               return std::string(".") + name == contender.Extension;
           });
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    char pattern[] = "/tmp/tq-bench-encoders-XXXXXX";
    const fs::path dir = ::mkdtemp(pattern);
    const fs::path temp = dir / "Temp";
    fs::create_directory(temp);
    std::printf("making 1- and 10-minute 16-bit stereo WAVE files...\n");
    const fs::path ten = dir / "ten.wav";
    const fs::path one = dir / "one.wav";
    MakeWave(ten, 10);
    MakeWave(one, 1);
    TDocument tenMinutes(temp, ten);
    TDocument oneMinute(temp, one);

    std::printf("%-6s %9s %9s %9s %9s   %s\n", "format", "ours s", "tool s", "ratio min", "ratio med",
                "our peak MiB 1 / 10 min");
    bool ok = true;
    for (const auto& contender : kContenders) {
        if (!Wanted(contender, argc, argv))
            continue;
        const fs::path ours = dir / (std::string("ours") + contender.Extension);
        const fs::path theirs = dir / (std::string("tool") + contender.Extension);
        long peak = 0;
        const bench::TRounds figures = bench::Interleave(
            rounds,
            [&] {
                const auto save = OurSave(tenMinutes, contender.Type, ours);
                ok = ok && save.Ok && save.Value >= 0;
                peak = std::max(peak, save.PeakKiB);
                return save.Value;
            },
            [&] { return ToolSeconds(contender, ten, theirs); });
        const auto short1 = OurSave(oneMinute, contender.Type, ours);
        std::printf("%-6s %9.2f %9.2f %9.2f %9.2f   %.1f / %.1f\n", contender.Extension + 1,
                    bench::Median(figures.Ours), bench::Median(figures.Peer), figures.MinRatio(),
                    figures.MedianRatio(), short1.PeakKiB / 1024.0, peak / 1024.0);
        std::fflush(stdout);
        fs::remove(ours);
        fs::remove(theirs);
    }
    fs::remove_all(dir);
    return ok ? 0 : 1;
}
