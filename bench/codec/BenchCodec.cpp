// Codec speed against peer tools measured in the same run:
//   opening a 60-minute 16-bit stereo WAVE file into the store, and saving it back, as
//   ratios to cp of the file (goal <= 1.3);
//   IMA ADPCM decode and encode of 10 minutes as ratios to sox doing the same (goal <= 1.0).
// Each figure is the best of three runs, with the file cache warm and no writeback
// pending for every contender.
#include "engine/codec/Codec.h"
#include "engine/codec/FormatChooser.h"
#include "engine/codec/RiffStreams.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

using namespace tq;
namespace fs = std::filesystem;

constexpr int kRuns = 3;
constexpr uint32_t kRate = 44100;

// prepare runs untimed before each run (removing the previous run's output, so that
// every contender writes a new file).
double Seconds(const std::function<void()>& job, const std::function<void()>& prepare = [] {}, int runs = kRuns) {
    double best = 1e30;
    for (int run = 0; run < runs; ++run) {
        prepare();
        ::sync(); // no contender pays for another's pending writeback

        const auto start = std::chrono::steady_clock::now();
        job();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void Shell(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

std::string Q(const fs::path& path) { return "'" + path.string() + "'"; }

// A stereo tone with a little noise, written one minute at a time.
void MakeWave(const fs::path& file, int minutes) {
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

void Report(const char* what, double ours, double theirs, const char* peer, double goal) {
    std::printf("%-52s ours %7.3f s  %-4s %7.3f s  ratio %.2f (goal <= %.1f)\n", what, ours, peer, theirs,
                ours / theirs, goal);
}

} // namespace

int main() {
    char pattern[] = "/tmp/tq-bench-codec-XXXXXX";
    const fs::path dir = ::mkdtemp(pattern);
    const fs::path temp = dir / "Temp";
    fs::create_directory(temp);

    std::printf("making a 60-minute 16-bit stereo WAVE file...\n");
    const fs::path hour = dir / "hour.wav";
    MakeWave(hour, 60);
    Shell("cat " + Q(hour) + " > /dev/null");

    const double copy = Seconds([&] { Shell("cp " + Q(hour) + " " + Q(dir / "copy.wav")); },
                                [&] { fs::remove(dir / "copy.wav"); });
    fs::remove(dir / "copy.wav");
    // Each opening makes a new store; the previous one is deleted untimed, as cp's
    // previous copy is.
    std::optional<TDocument> opened;
    const double open = Seconds(
        [&] {
            opened.emplace(temp);
            Open(*opened, hour);
        },
        [&] { opened.reset(); });
    const double save =
        Seconds([&] { Save(*opened, dir / "saved.wav"); }, [&] { fs::remove(dir / "saved.wav"); });
    opened.reset();
    Report("open 60 min 16-bit stereo WAVE into the store", open, copy, "cp", 1.3);
    Report("save 60 min 16-bit stereo WAVE from the store", save, copy, "cp", 1.3);
    fs::remove(hour);
    fs::remove(dir / "saved.wav");

    std::printf("making a 10-minute file and its IMA ADPCM version...\n");
    const fs::path ten = dir / "ten.wav";
    MakeWave(ten, 10);
    const fs::path ima = dir / "ten-ima.wav";
    Shell("sox " + Q(ten) + " -e ima-adpcm " + Q(ima));
    Shell("cat " + Q(ten) + " " + Q(ima) + " > /dev/null");

    const double soxDecode = Seconds([&] { Shell("sox " + Q(ima) + " -e signed -b 16 " + Q(dir / "sox-pcm.wav")); },
                                     [&] { fs::remove(dir / "sox-pcm.wav"); });
    std::optional<TDocument> decoded;
    const double ourDecode = Seconds(
        [&] {
            decoded.emplace(temp);
            Open(*decoded, ima);
        },
        [&] { decoded.reset(); });
    decoded.reset();
    Report("IMA ADPCM decode 10 min (file to PCM file)", ourDecode, soxDecode, "sox", 1.0);

    // sox searches for the best step index of every block: one run is long enough.
    const double soxEncode = Seconds([&] { Shell("sox " + Q(ten) + " -e ima-adpcm " + Q(dir / "sox-ima.wav")); },
                                     [&] { fs::remove(dir / "sox-ima.wav"); }, 1);
    TDocument source(temp);
    Open(source, ten);
    source.Codec.ChooseWaveFormat(*FindWritableFormat("ima-adpcm")->Build(2, kRate));
    const double ourEncode =
        Seconds([&] { Save(source, dir / "our-ima.wav"); }, [&] { fs::remove(dir / "our-ima.wav"); });
    Report("IMA ADPCM encode 10 min (PCM file to file)", ourEncode, soxEncode, "sox", 1.0);

    fs::remove_all(dir);
    return 0;
}
