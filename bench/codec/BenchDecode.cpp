// Decoding speed of every reader against the format's own command-line decoder, in the
// same run: 10 minutes of 44.1 kHz 16-bit stereo, made by the reference encoder, opened
// into the store by us and decoded to a WAVE file by the peer. Ours and the peer take
// turns for five rounds; the ratio's minimum and median are printed (goal <= 1.1). The
// peer's process start-up is taken out: its time on a one-second file of the same format
// is subtracted. Ours runs in a child process too, whose peak memory is printed for one
// and for ten minutes (it must not grow with the length). Both sides end with 16-bit
// samples: ours in the store, the peer's in a 16-bit WAVE file.
// Usage: bench_decode [rounds] [extension ...] (default 5 rounds, every format).
#include "bench/ChildRun.h"
#include "bench/Rounds.h"
#include "engine/codec/Codec.h"
#include "engine/codec/RiffStreams.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace tq;
namespace fs = std::filesystem;

constexpr int kDefaultRounds = 5;
constexpr uint32_t kRate = 44100;

struct TPeer {
    const char* Extension;
    const char* Encode; // IN and OUT stand for the paths
    const char* Decode;
    const char* Note;   // what differs from our work, when anything does
};

const TPeer kPeers[] = {
    {".flac", "flac -s -f -o OUT IN", "flac -s -d -f -o OUT IN", "peer checks the MD5 sum, we do not"},
    {".mp3", "lame --quiet -b 192 IN OUT", "mpg123 -q -w OUT IN", ""},
    {".ogg", "oggenc -Q -b 160 -o OUT IN", "oggdec -Q -o OUT IN", ""},
    {".wv", "wavpack -q -y IN -o OUT", "wvunpack -q -y IN -o OUT", ""},
    {".mpc", "mpcenc --silent --overwrite IN OUT", "mpcdec IN OUT", ""},
    {".wma", "ffmpeg -v quiet -y -i IN -c:a wmav2 -b:a 160k OUT", "ffmpeg -v quiet -y -i IN OUT", ""},
    {".tta", "ffmpeg -v quiet -y -i IN OUT", "ffmpeg -v quiet -y -i IN OUT", ""},
    {".ape", "java -jar /usr/share/java/jmac.jar c2 IN OUT >/dev/null", "ffmpeg -v quiet -y -i IN OUT", ""},
    {".ac3", "ffmpeg -v quiet -y -i IN -c:a ac3 -b:a 192k OUT", "a52dec -r -o wav IN >OUT",
     "peer asks liba52 for stereo, we for 5.1 and mix it ourselves"},
    {".mp2", "ffmpeg -v quiet -y -i IN -c:a mp2 -b:a 192k OUT", "ffmpeg -v quiet -y -i IN OUT",
     "peer decodes with FFmpeg's own MPEG audio decoder, we with mpg123"},
    {".avi", "ffmpeg -v quiet -y -i IN -c:a pcm_s16le OUT", "ffmpeg -v quiet -y -i IN OUT", ""},
};

std::string Q(const fs::path& path) { return "'" + path.string() + "'"; }

std::string Command(std::string pattern, const fs::path& in, const fs::path& out) {
    pattern.replace(pattern.find("IN"), 2, Q(in));
    pattern.replace(pattern.find("OUT"), 3, Q(out));
    return pattern;
}

void Shell(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

double Seconds(const std::function<void()>& job) {
    const auto start = std::chrono::steady_clock::now();
    job();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A stereo tone with a little noise.
void MakeWave(const fs::path& file, int seconds) {
    THandleStream stream(file, fmCreate);
    TdeRIFFAudioWriter writer(stream);
    writer.Format = PcmFormat(2, kRate);
    std::vector<int16_t> second(kRate * 2);
    uint32_t noise = 1;
    for (int s = 0; s < seconds; ++s) {
        for (size_t i = 0; i < second.size(); ++i) {
            noise = noise * 1664525u + 1013904223u;
            const double t = static_cast<double>(s * kRate + i / 2);
            second[i] = static_cast<int16_t>(12000 * std::sin(t * (i % 2 ? 0.07 : 0.05)) + static_cast<int>(noise >> 26) - 32);
        }
        writer.WriteData(second.data(), static_cast<int64_t>(second.size() * 2));
    }
    writer.Complete();
}

// Our open of file into a store, in a child: its seconds and peak memory. The store is
// deleted untimed, as the peer's output is.
bench::TChildRun<double> OurOpen(const fs::path& file, const fs::path& temp) {
    return bench::InChild<double>([&] {
        std::optional<Tcodec> codec;
        TtqAudiodata data;
        const double seconds = Seconds([&] {
            codec.emplace(temp);
            codec->FileName = file;
            TNoProgress none;
            codec->LoadFile(none, data);
        });
        if (!data.Store)
            _exit(1);
        return seconds;
    });
}

double PeerDecode(const TPeer& peer, const fs::path& file, const fs::path& out) {
    fs::remove(out);
    ::sync();
    // mpcdec reports on stderr whatever it is told.
    const double seconds = Seconds([&] { Shell(Command(peer.Decode, file, out) + " 2>/dev/null"); });
    fs::remove(out);
    return seconds;
}

using tq::bench::Median;

} // namespace

bool Wanted(const TPeer& peer, int argc, char** argv) {
    if (argc < 3)
        return true;
    return std::any_of(argv + 2, argv + argc, [&](const char* name) { return std::string(".") + name == peer.Extension; });
}

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRounds;
    char pattern[] = "/tmp/tq-bench-decode-XXXXXX";
    const fs::path dir = ::mkdtemp(pattern);
    const fs::path temp = dir / "Temp";
    fs::create_directory(temp);
    MakeWave(dir / "ten.wav", 600);
    MakeWave(dir / "one.wav", 60);
    MakeWave(dir / "second.wav", 1);
    std::printf("%-6s %9s %9s %11s %11s %14s  %s\n", "format", "ours s", "peer s", "ratio min", "ratio med",
                "peak MiB 1/10", "");
    for (const TPeer& peer : kPeers) {
        if (!Wanted(peer, argc, argv))
            continue;
        const auto made = [&](const char* name) {
            const fs::path file = dir / (std::string(name) + peer.Extension);
            Shell(Command(peer.Encode, dir / (std::string(name) + ".wav"), file));
            return file;
        };
        const fs::path ten = made("ten"), one = made("one"), second = made("second");
        Shell("cat " + Q(ten) + " > /dev/null");
        const fs::path out = dir / "peer.wav";
        std::vector<double> ours, theirs, ratios;
        long peakTen = 0;
        for (int round = 0; round < rounds; ++round) {
            ::sync();
            const auto run = OurOpen(ten, temp);
            if (!run.Ok) {
                std::fprintf(stderr, "could not open %s\n", ten.c_str());
                return 1;
            }
            const double startUp = PeerDecode(peer, second, out);
            const double peer10 = PeerDecode(peer, ten, out) - startUp;
            ours.push_back(run.Value);
            theirs.push_back(peer10);
            ratios.push_back(run.Value / peer10);
            peakTen = std::max(peakTen, run.PeakKiB);
        }
        const auto runOne = OurOpen(one, temp);
        std::printf("%-6s %9.3f %9.3f %11.2f %11.2f %6.1f/%-6.1f  %s\n", peer.Extension, Median(ours), Median(theirs),
                    *std::min_element(ratios.begin(), ratios.end()), Median(ratios), runOne.PeakKiB / 1024.0,
                    peakTen / 1024.0, peer.Note);
        std::fflush(stdout);
        for (const auto& file : {ten, one, second})
            fs::remove(file);
    }
    std::printf("goal: ratio <= 1.1; peak memory the same for 1 and 10 minutes\n");
    fs::remove_all(dir);
    return 0;
}
