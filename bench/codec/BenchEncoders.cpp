// Encoder speed against each format's own command-line encoder, in the same run and on
// the same input: 10 minutes of 44.1 kHz 16-bit stereo saved by our writer (from the
// document's store, as the editor saves) and encoded by the tool (from the WAVE file).
// The two take turns, best of two runs each; goal ratio <= 1.1. Our peak memory is
// shown for 1 and 10 minutes: it must not grow with the length.
#include "bench/ChildRun.h"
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

constexpr int kRuns = 2;
constexpr uint32_t kRate = 44100;

struct TContender {
    TCodecType Type;
    const char* Extension;
    const char* Tool; // the peer's command; %1 the WAVE input, %2 the output
};

const TContender kContenders[] = {
    {TCodecType::ctFlac, ".flac", "flac -s -f -o %2 %1"},
    {TCodecType::ctMP3, ".mp3", "lame --quiet %1 %2"},
    {TCodecType::ctVorbis, ".ogg", "oggenc -Q -o %2 %1"},
    {TCodecType::ctWavPack, ".wv", "wavpack -q -y -f %1 -o %2"},
    {TCodecType::ctMusePack, ".mpc", "mpcenc --silent --overwrite %1 %2"},
    {TCodecType::ctMonkeys, ".ape", "java -jar /usr/share/java/jmac.jar c2 %1 %2 >/dev/null"},
    {TCodecType::ctWma, ".wma", "ffmpeg -v quiet -y -i %1 -c:a wmav1 -b:a 192k %2"},
    {TCodecType::ctTTA, ".tta", "ffmpeg -v quiet -y -i %1 %2"},
};

std::string Q(const fs::path& path) {
    return "'" + path.string() + "'";
}

std::string ToolCommand(std::string command, const fs::path& in, const fs::path& out) {
    command.replace(command.find("%1"), 2, Q(in));
    command.replace(command.find("%2"), 2, Q(out));
    return command;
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

double ToolSeconds(const std::string& command, const fs::path& out) {
    fs::remove(out);
    ::sync();
    const double start = Now();
    if (std::system(command.c_str()) != 0)
        return -1;
    return Now() - start;
}

} // namespace

int main() {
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

    std::printf("%-6s %9s %9s %7s   %s\n", "format", "ours s", "tool s", "ratio",
                "our peak KiB 1 min / 10 min");
    bool ok = true;
    for (const auto& contender : kContenders) {
        const fs::path ours = dir / (std::string("ours") + contender.Extension);
        const fs::path theirs = dir / (std::string("tool") + contender.Extension);
        const std::string tool = ToolCommand(contender.Tool, ten, theirs);
        double best = 1e30, bestTool = 1e30;
        long peak = 0;
        for (int run = 0; run < kRuns; ++run) {
            const auto save = OurSave(tenMinutes, contender.Type, ours);
            const double toolSeconds = ToolSeconds(tool, theirs);
            ok = ok && save.Ok && save.Value >= 0 && toolSeconds >= 0;
            best = std::min(best, save.Value);
            bestTool = std::min(bestTool, toolSeconds);
            peak = std::max(peak, save.PeakKiB);
        }
        const auto short1 = OurSave(oneMinute, contender.Type, ours);
        std::printf("%-6s %9.2f %9.2f %7.2f   %ld / %ld\n", contender.Extension + 1, best, bestTool,
                    best / bestTool, short1.PeakKiB, peak);
        std::fflush(stdout);
        fs::remove(ours);
        fs::remove(theirs);
    }
    fs::remove_all(dir);
    return ok ? 0 : 1;
}
