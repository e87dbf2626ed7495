// Figures of the analyser and the recorder. The analyser's refresh of a 65,536-point view
// of a stereo document (read, transform, levels, and both charts painted at 1200 x 300)
// against the time of one frame at 60 Hz (goal: well under it). Recording from the null
// sink's monitor for a given time (default 10 minutes) while the counting signal plays
// into the sink: every frame must arrive once and in order, the memory must stay flat;
// parec records the same monitor at the same time as the peer.
#include "bench/Rounds.h"
#include "engine/audio/PreviewPlayer.h"
#include "engine/audio/SinkRecording.h"
#include "engine/recorder/Recorder.h"
#include "ui/document/TfmAudio.h"
#include "ui/shell/TfmQuill.h"
#include "ui/tools/SpectrumChart.h"
#include "ui/tools/TfmFFT.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;
using namespace std::chrono_literals;
constexpr double kFrameAt60HzMs = 1000.0 / 60;

double Ms(TClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

using tq::bench::Median;

void BenchAnalyser() {
    tq::ui::TfmQuill window;
    window.resize(1400, 900);
    window.show();
    tq::ui::TfmAudio* document = window.NewDocument(44100, 2);
    std::vector<int16_t> samples(44100 * 2 * 10);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<int64_t>(i) * 7919 % 60000 - 30000);
    document->Store()->Write(samples.data(), static_cast<int64_t>(samples.size() * 2));
    document->State().RefreshDataInfo();
    window.RefreshCommands();
    window.Action("acFrequencyAnalyser")->trigger();
    tq::ui::TfmFFT* analyser = window.Analyser();
    auto* lengths = analyser->findChild<QComboBox*>("cbNumSamples");
    lengths->setCurrentIndex(static_cast<int>(tq::kSpectrumLengths.size()) - 1);
    emit lengths->activated(lengths->currentIndex());
    for (int channel : {0, 1})
        analyser->Chart(channel)->resize(1200, 300);

    // Wall time counts what the other processes on the machine take from us too; the
    // thread's processor time is the work itself.
    std::vector<double> wall[2];
    std::vector<double> cpu[2];
    for (int round = 0; round < 30; ++round) {
        document->State().SetCursor(round * 10000);
        for (int painted : {0, 1}) {
            const auto start = TClock::now();
            const double startCpu = ThreadCpuMs();
            analyser->Analyse();
            if (painted)
                for (int channel : {0, 1})
                    analyser->Chart(channel)->grab();
            wall[painted].push_back(Ms(TClock::now() - start));
            cpu[painted].push_back(ThreadCpuMs() - startCpu);
        }
    }
    const char* names[] = {"analysis only (read, transform, levels)", "refresh (analysis and both charts painted at 1200x300)"};
    for (int painted : {0, 1})
        std::printf("%s, 65536 points, stereo: processor time min %.2f ms, median %.2f ms (ratio to a 60 Hz frame of "
                    "%.2f ms: %.3f, %.3f); wall time min %.2f ms, median %.2f ms (ratio %.3f, %.3f)\n",
                    names[painted], *std::min_element(cpu[painted].begin(), cpu[painted].end()), Median(cpu[painted]),
                    kFrameAt60HzMs, *std::min_element(cpu[painted].begin(), cpu[painted].end()) / kFrameAt60HzMs,
                    Median(cpu[painted]) / kFrameAt60HzMs, *std::min_element(wall[painted].begin(), wall[painted].end()),
                    Median(wall[painted]), *std::min_element(wall[painted].begin(), wall[painted].end()) / kFrameAt60HzMs,
                    Median(wall[painted]) / kFrameAt60HzMs);
    double load = 0;
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = 0;
        std::fclose(file);
    }
    std::printf("load average during the run: %.2f on %ld processors\n", load, sysconf(_SC_NPROCESSORS_ONLN));
}

// The counting signal, endless for the length of the run.
class TCounting final : public tq::TPreviewSource {
public:
    void BeginPreview() override { next_ = 0; }
    bool NextPreviewBlock(std::vector<int16_t>& block) override {
        block.resize(4096 * 2);
        for (int64_t i = 0; i < 4096; ++i)
            tq::test::CountingFrame(next_ + i, &block[static_cast<size_t>(i * 2)]);
        next_ += 4096;
        return true;
    }
    int PreviewChannels() const override { return 2; }
    int PreviewSampleRate() const override { return tq::test::kSinkRate; }

private:
    int64_t next_ = 0;
};

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Frames the counting signal lost or repeated in a recording, once it has begun.
struct TCount {
    size_t Frames = 0;
    int64_t Breaks = 0;
};
TCount CountBreaks(const std::vector<int16_t>& stereo) {
    const std::vector<int64_t> frames = tq::test::CountedFrames(stereo);
    TCount count{frames.size(), 0};
    for (size_t i = 1; i < frames.size(); ++i)
        count.Breaks += frames[i] != frames[i - 1] + 1;
    return count;
}

void BenchRecorder(int seconds, const std::filesystem::path& folder) {
    if (!tq::test::SoundServerAnswers()) {
        std::printf("recorder: no sound server (scripts/sound-server.sh starts one)\n");
        return;
    }
    tq::test::TPrivateSink sink;
    setenv("PULSE_SOURCE", sink.Monitor().c_str(), 1);
    TCounting counting;
    tq::TPreviewPlayer player;
    player.Start(counting, -1, 100);
    tq::TRecorder recorder(folder, tq::test::kSinkRate, 2);
    std::this_thread::sleep_for(300ms);
    tq::test::TMonitorRecording peer(sink.Monitor(), folder / "parec.raw");
    recorder.Record();
    long firstKiB = 0;
    long largestKiB = 0;
    const auto start = TClock::now();
    for (int tick = 0; TClock::now() - start < std::chrono::seconds(seconds); ++tick) {
        std::this_thread::sleep_for(20ms);
        player.Pump();
        for (const tq::TRecorderEvent& event : recorder.Pump())
            std::printf("recorder event: %s\n", event.Text.c_str());
        if (tick == 250) // after the first five seconds
            firstKiB = ResidentKiB();
        largestKiB = std::max(largestKiB, ResidentKiB());
    }
    recorder.Stop();
    const long lastKiB = ResidentKiB();
    const TCount ours = CountBreaks(tq::test::ReadSamples(recorder.TakeFile()));
    const TCount theirs = CountBreaks(peer.Finish());
    player.Stop();
    unsetenv("PULSE_SOURCE");
    std::printf("recording %d s from the null sink's monitor: ours %zu frames, %lld breaks, %lld overruns; "
                "parec %zu frames, %lld breaks; frames ratio ours/parec %.4f\n",
                seconds, ours.Frames, static_cast<long long>(ours.Breaks),
                static_cast<long long>(recorder.Overruns()), theirs.Frames, static_cast<long long>(theirs.Breaks),
                theirs.Frames ? static_cast<double>(ours.Frames) / static_cast<double>(theirs.Frames) : 0.0);
    std::printf("resident memory: %ld KiB after 5 s, %ld KiB at the end, %ld KiB at most\n", firstKiB, lastKiB,
                largestKiB);
}

} // namespace

// bench_tools_fft [recording seconds, default 600] [folder for the takes, default /tmp]
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::filesystem::path settings = std::filesystem::temp_directory_path() / "tq-bench-fft";
    std::filesystem::create_directories(settings);
    setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
    QApplication app(argc, argv);
    BenchAnalyser();
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 600;
    const std::filesystem::path folder = argc > 2 ? argv[2] : std::filesystem::temp_directory_path();
    if (seconds > 0)
        BenchRecorder(seconds, folder);
    std::filesystem::remove_all(settings);
    return 0;
}
