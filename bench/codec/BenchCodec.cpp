// Codec speed against peer tools measured in the same run, ours and the peer alternating
// round by round, the peers' start-up (measured on an empty input) taken off:
//   opening a 60-minute 16-bit stereo WAVE file into the store against cp of the file,
//   and saving it back against cp followed by sync of the copy and its folder (the save
//   makes its file durable the same way before it renames it); tonequill-cli convert of
//   the file to a 16-bit WAVE file against the same, and again for 180 minutes;
//   opening a 10-minute 32-bit float WAVE file (to the 16-bit store) against sox -D and
//   ffmpeg writing a 16-bit WAVE file;
//   IMA ADPCM decode against sox, encode against ffmpeg's encoder (no search for the best
//   step, like ours; sox's search is printed once for reference).
// Before every timed run the previous output is removed and all pending writeback is
// flushed, untimed: every contender starts with the same page cache state (its input
// cached, nothing dirty).
//   bench_codec [rounds, default 5]
#include "bench/Rounds.h"
#include "bench/ToolRun.h"
#include "engine/codec/Codec.h"
#include "engine/codec/FormatChooser.h"
#include "engine/codec/RiffStreams.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

using namespace tq;
namespace fs = std::filesystem;

constexpr uint32_t kRate = 44100;

double Seconds(const std::function<void()>& job) {
    const auto start = std::chrono::steady_clock::now();
    job();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Removes the previous output and flushes every pending write.
void Prepare(const fs::path& output) {
    fs::remove(output);
    ::sync();
}

// A stereo tone with a little noise, written one minute at a time; seconds sets the
// length of a short file instead.
void MakeWave(const fs::path& file, int minutes, int seconds = 0) {
    THandleStream stream(file, fmCreate);
    TdeRIFFAudioWriter writer(stream);
    writer.Format = PcmFormat(2, kRate);
    std::vector<int16_t> minute(static_cast<size_t>(kRate) * 60 * 2);
    uint32_t noise = 1;
    for (size_t i = 0; i < minute.size(); ++i) {
        noise = noise * 1664525u + 1013904223u;
        minute[i] = static_cast<int16_t>(12000 * std::sin(static_cast<double>(i / 2) * (i % 2 ? 0.07 : 0.05)) +
                                         static_cast<int>(noise >> 26) - 32);
    }
    for (int m = 0; m < minutes; ++m)
        writer.WriteData(minute.data(), static_cast<int64_t>(minute.size() * 2));
    writer.WriteData(minute.data(), int64_t{seconds} * kRate * 4);
    writer.Complete();
}

struct TDocument {
    explicit TDocument(const fs::path& temp) : Codec(temp) {}
    Tcodec Codec;
    TtqAudiodata Data;
};

void Open(TDocument& document, const fs::path& file) {
    TNoProgress none;
    document.Codec.FileName = file;
    document.Codec.LoadFile(none, document.Data);
    if (!document.Data.Store) {
        std::fprintf(stderr, "could not open %s\n", file.c_str());
        std::exit(1);
    }
}

void Save(TDocument& document, const fs::path& file) {
    TNoProgress none;
    document.Codec.FileName = file;
    if (!document.Codec.SaveFile(document.Data, none)) {
        std::fprintf(stderr, "could not save %s\n", file.c_str());
        std::exit(1);
    }
}

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A peer: its run on the real input less its run on a negligible one.
struct TPeer {
    std::function<bench::TToolRun(const fs::path& in, const fs::path& out)> Run;
    double StartUp = 0;

    double Time(const fs::path& in, const fs::path& out) const {
        Prepare(out);
        return Run(in, out).Seconds - StartUp;
    }
};

TPeer MakePeer(std::function<bench::TToolRun(const fs::path&, const fs::path&)> run, const fs::path& tinyIn,
               const fs::path& out) {
    TPeer peer{std::move(run)};
    peer.StartUp = bench::StartUpSeconds([&] {
        Prepare(out);
        return peer.Run(tinyIn, out);
    });
    return peer;
}

TPeer Tool(const std::string& program, std::vector<std::string> before, std::vector<std::string> between,
           std::vector<std::string> after, const fs::path& tinyIn, const fs::path& out) {
    return MakePeer(
        [=](const fs::path& in, const fs::path& to) {
            std::vector<std::string> arguments = before;
            arguments.push_back(in.string());
            arguments.insert(arguments.end(), between.begin(), between.end());
            arguments.push_back(to.string());
            arguments.insert(arguments.end(), after.begin(), after.end());
            return bench::RunTool(program, arguments);
        },
        tinyIn, out);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 5;
    char pattern[] = "/tmp/tq-bench-codec-XXXXXX";
    const fs::path dir = ::mkdtemp(pattern);
    const fs::path temp = dir / "Temp";
    fs::create_directory(temp);
    const fs::path peerOut = dir / "peer.wav";
    const fs::path ourOut = dir / "ours.wav";

    std::printf("making a 60-minute 16-bit stereo WAVE file...\n");
    const fs::path hour = dir / "hour.wav";
    const fs::path tiny = dir / "tiny.wav";
    MakeWave(hour, 60);
    MakeWave(tiny, 0, 1);
    std::printf("%d rounds; the machine may be shared\n", rounds);
    bench::PrintRoundsHeader("what (peer)");

    const TPeer cp = Tool("cp", {}, {}, {}, tiny, peerOut);
    const TPeer cpSync = MakePeer(
        [&](const fs::path& in, const fs::path& out) {
            const bench::TToolRun copy = bench::RunTool("cp", {in.string(), out.string()});
            const bench::TToolRun sync = bench::RunTool("sync", {out.string(), out.parent_path().string()});
            return bench::TToolRun{copy.Seconds + sync.Seconds, copy.CpuSeconds + sync.CpuSeconds, 0};
        },
        tiny, peerOut);
    // Each opening makes a new store; the previous one is deleted untimed, as cp's
    // previous copy is.
    std::optional<TDocument> opened;
    const auto openHour = [&] {
        opened.reset();
        ::sync();
        return Seconds([&] {
            opened.emplace(temp);
            Open(*opened, hour);
        });
    };
    bench::PrintRounds("open 60 min 16-bit WAVE (cp)", bench::Interleave(rounds, openHour, [&] { return cp.Time(hour, peerOut); }));
    const auto saveHour = [&] {
        Prepare(ourOut);
        return Seconds([&] { Save(*opened, ourOut); });
    };
    bench::PrintRounds("save 60 min 16-bit WAVE (cp+sync)",
                       bench::Interleave(rounds, saveHour, [&] { return cpSync.Time(hour, peerOut); }));
    bench::PrintRounds("save 60 min 16-bit WAVE (cp)", bench::Interleave(rounds, saveHour, [&] { return cp.Time(hour, peerOut); }));
    // tonequill-cli convert to a 16-bit WAVE file, its start-up taken off as the peers' is:
    // the samples are read where they lie and copied once.
    const TPeer convert = Tool(TONEQUILL_CLI, {"convert"}, {}, {}, tiny, ourOut);
    bench::PrintRounds("convert 60 min 16-bit WAVE (cp+sync)",
                       bench::Interleave(
                           rounds, [&] { return convert.Time(hour, ourOut); },
                           [&] { return cpSync.Time(hour, peerOut); }));
    opened.reset();
    fs::remove(hour);
    // The longest length the goal names: write-back of dirty pages starts to weigh here.
    std::printf("making a 180-minute 16-bit stereo WAVE file...\n");
    const fs::path threeHours = dir / "three-hours.wav";
    MakeWave(threeHours, 180);
    bench::PrintRounds("convert 180 min 16-bit WAVE (cp+sync)",
                       bench::Interleave(
                           rounds, [&] { return convert.Time(threeHours, ourOut); },
                           [&] { return cpSync.Time(threeHours, peerOut); }));
    fs::remove(threeHours);
    fs::remove(ourOut);
    fs::remove(peerOut);

    std::printf("making 10-minute files: 16-bit, 32-bit float, IMA ADPCM...\n");
    const fs::path ten = dir / "ten.wav";
    MakeWave(ten, 10);
    const fs::path floats = dir / "ten-float.wav";
    const fs::path tinyFloats = dir / "tiny-float.wav";
    const fs::path ima = dir / "ten-ima.wav";
    const fs::path tinyIma = dir / "tiny-ima.wav";
    bench::RunSox({"-D", ten.string(), "-e", "floating-point", "-b", "32", floats.string()});
    bench::RunSox({"-D", tiny.string(), "-e", "floating-point", "-b", "32", tinyFloats.string()});
    bench::RunSox({ten.string(), "-e", "ima-adpcm", ima.string()});
    bench::RunSox({tiny.string(), "-e", "ima-adpcm", tinyIma.string()});

    std::optional<TDocument> decoded;
    const auto openInto = [&](const fs::path& file) {
        return [&, file] {
            decoded.reset();
            ::sync();
            return Seconds([&] {
                decoded.emplace(temp);
                Open(*decoded, file);
            });
        };
    };
    const TPeer soxTo16 = Tool("sox", {"-D"}, {"-e", "signed", "-b", "16"}, {}, tinyFloats, peerOut);
    const TPeer ffmpegTo16 = Tool("ffmpeg", {"-v", "error", "-y", "-i"}, {"-c:a", "pcm_s16le"}, {}, tinyFloats, peerOut);
    bench::PrintRounds("float 32 -> 16-bit 10 min (sox -D)",
                       bench::Interleave(rounds, openInto(floats), [&] { return soxTo16.Time(floats, peerOut); }));
    const std::string ours = Contents(decoded->Data.Store->FileName());
    bench::PrintRounds("float 32 -> 16-bit 10 min (ffmpeg)",
                       bench::Interleave(rounds, openInto(floats), [&] { return ffmpegTo16.Time(floats, peerOut); }));
    TDocument peerDocument(temp);
    Open(peerDocument, peerOut);
    std::printf("  the store holds the same bytes as ffmpeg's output: %s\n",
                ours == Contents(peerDocument.Data.Store->FileName()) ? "yes" : "NO");

    const TPeer soxDecode = Tool("sox", {}, {"-e", "signed", "-b", "16"}, {}, tinyIma, peerOut);
    bench::PrintRounds("IMA ADPCM decode 10 min (sox)",
                       bench::Interleave(rounds, openInto(ima), [&] { return soxDecode.Time(ima, peerOut); }));
    decoded.reset();

    TDocument source(temp);
    Open(source, ten);
    source.Codec.ChooseWaveFormat(*FindWritableFormat("ima-adpcm")->Build(2, kRate));
    const auto encode = [&] {
        Prepare(ourOut);
        return Seconds([&] { Save(source, ourOut); });
    };
    const TPeer ffmpegEncode = Tool("ffmpeg", {"-v", "error", "-y", "-i"}, {"-c:a", "adpcm_ima_wav"}, {}, tiny, peerOut);
    bench::PrintRounds("IMA ADPCM encode 10 min (ffmpeg)",
                       bench::Interleave(rounds, encode, [&] { return ffmpegEncode.Time(ten, peerOut); }));
    // sox searches for the best step index of every block: one round, for reference.
    const TPeer soxEncode = Tool("sox", {}, {"-e", "ima-adpcm"}, {}, tiny, peerOut);
    bench::PrintRounds("IMA ADPCM encode 10 min (sox, 1)",
                       bench::Interleave(1, encode, [&] { return soxEncode.Time(ten, peerOut); }));
    std::printf("goals: open and save <= 1.0 x cp, conversions <= 1.0 x the faster peer\n");

    fs::remove_all(dir);
    return 0;
}
